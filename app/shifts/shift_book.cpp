#include "app/shifts/shift_book.h"

#include "app/platform/time_id.h"

#include <qcoro/qcorosignal.h>

#include <QDir>
#include <QFileSystemWatcher>
#include <QLoggingCategory>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcShiftStore)

namespace {

std::function<ShiftSeed()>& seedSource()
{
    static std::function<ShiftSeed()> source = [] { return ShiftSeed(); };
    return source;
}

const Shift* findShift(const ShiftData& data, const QString& id)
{
    auto it = std::find_if(data.shifts.begin(), data.shifts.end(),
                           [&](const Shift& s) { return s.id == id; });
    return it == data.shifts.end() ? nullptr : &*it;
}

const Shift& requireShift(const ShiftData& data, const QString& id)
{
    const Shift* shift = findShift(data, id);
    if (!shift)
        throw ShiftException(QStringLiteral("That shift no longer exists."));
    return *shift;
}

int assignedCount(const ShiftData& data, const QString& shiftId)
{
    QSet<QString> people;
    for (const ShiftAssignment& a : data.assignments) {
        if (a.shift == shiftId)
            people.insert(a.emp);
    }
    return int(people.size());
}

// After another process changed the stored document, the reload waits for the rest of a burst
// of changes.
constexpr int kReloadDelayMs = 100;

} // namespace

ShiftBook::ShiftBook(QString deviceId, LocalShiftRepository repository)
    : _deviceId(std::move(deviceId)), _repository(std::move(repository)), _data(_fromSettings())
{
    _reindex();
    _watchSharedFolder();
}

std::unique_ptr<ShiftBook> ShiftBook::shared(const QString& deviceId)
{
    return std::make_unique<ShiftBook>(
        deviceId, LocalShiftRepository(nullptr, LocalShiftRepository::userFolder()));
}

void ShiftBook::setSeedSource(std::function<ShiftSeed()> source)
{
    seedSource() = std::move(source);
}

ShiftData ShiftBook::_fromSettings()
{
    const ShiftSeed seed = seedSource()();
    return ShiftData::initial(seed.graceMinutes, seed.startMinutes, seed.workDays);
}

QCoro::Task<> ShiftBook::ensureLoaded()
{
    if (!_loadStarted) {
        _loadStarted = true;
        co_await _load();
        co_return;
    }
    while (!_loaded)
        co_await qCoro(this, &ShiftBook::loadFinished);
}

QCoro::Task<> ShiftBook::_load()
{
    try {
        // Under the lock, so that two programs starting at once do not both store a fresh
        // document over a change that one of them made meanwhile.
        const auto lock = _repository.lock();
        std::optional<ShiftData> stored = _repository.read(_deviceId);
        if (stored && !stored->shifts.empty()) {
            _data = std::move(*stored);
        } else {
            _data = _fromSettings();
            _repository.write(_deviceId, _data);
        }
    } catch (const std::exception& e) {
        // The book keeps what it holds; the store is left alone until the next change.
        qCWarning(lcShiftStore) << "could not load or store the shifts of" << _deviceId << e.what();
    }
    _loaded = true;
    _reindex();
    emit changed();
    emit loadFinished();
    co_return;
}

void ShiftBook::_change(const Edit& edit)
{
    ShiftData data;
    std::exception_ptr saveFailure;
    {
        const auto lock = _repository.lock();
        // Another program may have changed the document since this book read it; the change
        // applies to what is stored now, so neither side's change is lost.
        std::optional<ShiftData> stored = _repository.read(_deviceId);
        data = stored && !stored->shifts.empty() ? std::move(*stored) : _data;
        edit(data);
        try {
            _repository.write(_deviceId, data);
        } catch (...) {
            saveFailure = std::current_exception();
        }
    }
    // Outside the lock: a listener may start the next change at once. The book keeps the change
    // even when storing it failed; the caller hears of the failure.
    _data = std::move(data);
    _reindex();
    emit changed();
    if (saveFailure)
        std::rethrow_exception(saveFailure);
}

void ShiftBook::_watchSharedFolder()
{
    const QString& folder = _repository.sharedFolder();
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    // Every change takes the lock file in this folder, so a change by any program shows here,
    // whatever the platform keeps the preferences in.
    auto* watcher = new QFileSystemWatcher(QStringList{folder}, this);
    _reloadTimer.setSingleShot(true);
    _reloadTimer.setInterval(kReloadDelayMs);
    connect(watcher, &QFileSystemWatcher::directoryChanged, this, [this] { _reloadTimer.start(); });
    connect(&_reloadTimer, &QTimer::timeout, this, &ShiftBook::_reloadFromStore);
}

void ShiftBook::_reloadFromStore()
{
    if (!_loaded)
        return; // the first load reads the store anyway
    try {
        std::optional<ShiftData> stored = _repository.read(_deviceId);
        if (!stored || stored->shifts.empty() || *stored == _data)
            return;
        _data = std::move(*stored);
        _reindex();
        emit changed();
    } catch (const std::exception& e) {
        qCWarning(lcShiftStore) << "could not re-read the shifts of" << _deviceId << e.what();
    }
}

void ShiftBook::_reindex()
{
    _shiftIndex.clear();
    _byEmp.clear();
    for (int i = 0; i < int(_data.shifts.size()); ++i)
        _shiftIndex[_data.shifts[i].id] = i; // a later duplicate id wins
    const auto found = _shiftIndex.find(_data.defaultId);
    _defaultIndex = found == _shiftIndex.end() ? 0 : found->second;
    for (const ShiftAssignment& a : _data.assignments) {
        const auto shift = _shiftIndex.find(a.shift);
        _byEmp[a.emp].push_back({a.from.value_or(QDate(1970, 1, 1)), a.to,
                                 shift == _shiftIndex.end() ? -1 : shift->second, a.standing()});
    }
}

const Shift& ShiftBook::defaultShift() const
{
    return _data.shifts[size_t(_defaultIndex)];
}

const Shift* ShiftBook::byId(const QString& id) const
{
    auto it = _shiftIndex.find(id);
    return it == _shiftIndex.end() ? nullptr : &_data.shifts[size_t(it->second)];
}

ShiftBook::PersonShifts ShiftBook::personShifts(const QString& emp) const
{
    auto it = _byEmp.find(emp);
    return PersonShifts(*this, it == _byEmp.end() ? nullptr : &it->second);
}

const Shift& ShiftBook::PersonShifts::on(QDate day) const
{
    if (!_list)
        return _book->defaultShift();
    // A dated assignment beats the standing one on its days, whichever was made first: one
    // with only an end has the same open start as the standing one, and must still win. Among
    // dated ones the latest start wins; on equal starts the later entry wins, as an assignment
    // entered again with another range is the operator's newer intent.
    const auto rank = [](const Resolved& a) { return std::pair(!a.standing, a.from); };
    const Resolved* best = nullptr;
    for (const Resolved& a : *_list) {
        if (a.from <= day && (!a.to || *a.to >= day) && (!best || rank(a) >= rank(*best)))
            best = &a;
    }
    if (best && best->shift >= 0)
        return _book->_data.shifts[size_t(best->shift)];
    return _book->defaultShift();
}

std::optional<QString> ShiftBook::assignedShiftId(const QString& emp) const
{
    auto it = _byEmp.find(emp);
    if (it == _byEmp.end())
        return std::nullopt;
    // The later one wins, as in shiftFor (two standing assignments come only from outside).
    for (auto a = it->second.rbegin(); a != it->second.rend(); ++a) {
        if (a->standing && a->shift >= 0)
            return _data.shifts[size_t(a->shift)].id;
    }
    return std::nullopt;
}

int ShiftBook::assignedCount(const QString& shiftId) const
{
    return ::assignedCount(_data, shiftId);
}

std::map<QString, int> ShiftBook::usage(const QStringList& people, QDate today) const
{
    std::map<QString, int> counts;
    for (const Shift& shift : _data.shifts)
        counts[shift.id] = 0;
    for (const QString& emp : people)
        ++counts[shiftFor(emp, today).id];
    return counts;
}

QCoro::Task<AssignOutcome> ShiftBook::assign(QStringList people, std::optional<QString> shiftId,
                                             std::optional<QDate> from, std::optional<QDate> to)
{
    people.removeDuplicates();
    AssignOutcome outcome;
    const Edit edit = [&](ShiftData& data) {
        if (shiftId)
            requireShift(data, *shiftId);
        if (from && to && *to < *from)
            throw ShiftException(QStringLiteral("The end date is before the start date."));
        const QSet<QString> set(people.begin(), people.end());
        outcome.removed = int(std::erase_if(data.assignments, [&](const ShiftAssignment& a) {
            return set.contains(a.emp) && a.from == from && a.to == to;
        }));
        if (shiftId) {
            for (const QString& emp : people)
                data.assignments.push_back({emp, *shiftId, from, to});
            outcome.added = int(people.size());
        }
    };
    _change(edit);
    co_return outcome;
}

QCoro::Task<> ShiftBook::setDefault(QString shiftId)
{
    const Edit edit = [&](ShiftData& data) {
        requireShift(data, shiftId);
        data.defaultId = shiftId;
    };
    _change(edit);
    co_return;
}

QCoro::Task<> ShiftBook::upsert(Shift shift)
{
    const Edit edit = [&](ShiftData& data) {
        auto it = std::find_if(data.shifts.begin(), data.shifts.end(),
                               [&](const Shift& s) { return s.id == shift.id; });
        if (it != data.shifts.end())
            *it = shift;
        else
            data.shifts.push_back(shift);
    };
    _change(edit);
    co_return;
}

QString ShiftBook::newId()
{
    return timeId();
}

QCoro::Task<Shift> ShiftBook::duplicate(QString shiftId)
{
    Shift copy;
    const Edit edit = [&](ShiftData& data) {
        const Shift& original = requireShift(data, shiftId);
        copy = original.copyWith(newId(), original.name + QStringLiteral(" copy"));
        data.shifts.push_back(copy);
    };
    _change(edit);
    co_return copy;
}

QCoro::Task<> ShiftBook::remove(QString shiftId, std::optional<QString> moveTo)
{
    const Edit edit = [&](ShiftData& data) {
        if (shiftId == data.defaultId)
            throw ShiftException(QStringLiteral(
                "This is the default shift. Make another shift the default first."));
        if (data.shifts.size() < 2)
            throw ShiftException(QStringLiteral("At least one shift must remain."));
        const int assigned = ::assignedCount(data, shiftId);
        if (assigned > 0 && !moveTo)
            throw ShiftException(
                QString::number(assigned) +
                (assigned == 1 ? QStringLiteral(" person is") : QStringLiteral(" people are")) +
                QStringLiteral(" assigned to this shift. Choose a shift to move "
                               "them to first."));
        if (moveTo && !findShift(data, *moveTo))
            throw ShiftException(QStringLiteral("The shift to move people to is missing."));
        std::vector<ShiftAssignment> assignments;
        for (const ShiftAssignment& a : data.assignments) {
            if (a.shift != shiftId)
                assignments.push_back(a);
            else if (moveTo)
                assignments.push_back({a.emp, *moveTo, a.from, a.to});
        }
        std::erase_if(data.shifts, [&](const Shift& s) { return s.id == shiftId; });
        data.assignments = std::move(assignments);
    };
    _change(edit);
    co_return;
}

QCoro::Task<> ShiftBook::replaceWith(ShiftData replacement)
{
    if (replacement.shifts.empty())
        throw ShiftException(QStringLiteral("The backup has no shifts."));
    if (!findShift(replacement, replacement.defaultId))
        replacement.defaultId = replacement.shifts.front().id;
    const Edit edit = [&](ShiftData& data) { data = replacement; };
    _change(edit);
    co_return;
}
