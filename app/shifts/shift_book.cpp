#include "app/shifts/shift_book.h"

#include <qcoro/qcorosignal.h>

#include <QLoggingCategory>

#include <algorithm>
#include <chrono>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcShiftStore)

namespace {

std::function<ShiftSeed()>& seedSource()
{
    static std::function<ShiftSeed()> source = [] { return ShiftSeed(); };
    return source;
}

const QString kMissingShift = QStringLiteral("That shift no longer exists.");

} // namespace

ShiftBook::ShiftBook(QString deviceId, LocalShiftRepository repository)
    : _deviceId(std::move(deviceId)), _repository(std::move(repository)), _data(_fromSettings())
{
    _reindex();
}

ShiftBook& ShiftBook::forDevice(const QString& deviceId)
{
    // Never emptied: screens keep references to their terminal's book.
    static std::map<QString, std::unique_ptr<ShiftBook>> cache;
    auto& book = cache[deviceId];
    if (!book)
        book = std::make_unique<ShiftBook>(deviceId);
    return *book;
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
        std::optional<ShiftData> stored = co_await _repository.load(_deviceId);
        if (stored && !stored->shifts.empty()) {
            _data = std::move(*stored);
        } else {
            _data = _fromSettings();
            co_await _repository.save(_deviceId, _data);
        }
    } catch (const std::exception& e) {
        // The book keeps what it holds; the store is left alone until the next change.
        qCWarning(lcShiftStore) << "could not load or store the shifts of" << _deviceId << e.what();
    }
    _loaded = true;
    _reindex();
    emit changed();
    emit loadFinished();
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

QCoro::Task<> ShiftBook::_commit()
{
    _reindex();
    emit changed();
    co_await _repository.save(_deviceId, _data);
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
    // The latest start wins (an open start is the epoch, so any dated assignment beats the
    // standing one); on equal starts the earlier entry keeps its place.
    const Resolved* best = nullptr;
    for (const Resolved& a : *_list) {
        if (a.from <= day && (!a.to || *a.to >= day) && (!best || a.from > best->from))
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
    for (const Resolved& a : it->second) {
        if (a.standing && a.shift >= 0)
            return _data.shifts[size_t(a.shift)].id;
    }
    return std::nullopt;
}

int ShiftBook::assignedCount(const QString& shiftId) const
{
    QSet<QString> people;
    for (const ShiftAssignment& a : _data.assignments) {
        if (a.shift == shiftId)
            people.insert(a.emp);
    }
    return int(people.size());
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

void ShiftBook::_requireShift(const QString& id) const
{
    if (!byId(id))
        throw ShiftException(kMissingShift);
}

QCoro::Task<> ShiftBook::assign(QStringList people, std::optional<QString> shiftId,
                                std::optional<QDate> from, std::optional<QDate> to)
{
    if (shiftId)
        _requireShift(*shiftId);
    people.removeDuplicates();
    if (from && to && *to < *from)
        throw ShiftException(QStringLiteral("The end date is before the start date."));
    const QSet<QString> set(people.begin(), people.end());
    std::erase_if(_data.assignments, [&](const ShiftAssignment& a) {
        return set.contains(a.emp) && a.from == from && a.to == to;
    });
    if (shiftId) {
        for (const QString& emp : people)
            _data.assignments.push_back({emp, *shiftId, from, to});
    }
    co_await _commit();
}

QCoro::Task<> ShiftBook::setDefault(QString shiftId)
{
    _requireShift(shiftId);
    _data.defaultId = shiftId;
    co_await _commit();
}

QCoro::Task<> ShiftBook::upsert(Shift shift)
{
    auto it = std::find_if(_data.shifts.begin(), _data.shifts.end(),
                           [&](const Shift& s) { return s.id == shift.id; });
    if (it != _data.shifts.end())
        *it = std::move(shift);
    else
        _data.shifts.push_back(std::move(shift));
    co_await _commit();
}

QString ShiftBook::newId()
{
    using namespace std::chrono;
    // Two shifts made within one microsecond still get distinct ids.
    static qint64 last = 0;
    const qint64 now = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    last = std::max(now, last + 1);
    return QString::number(last);
}

QCoro::Task<Shift> ShiftBook::duplicate(QString shiftId)
{
    _requireShift(shiftId);
    const Shift* original = byId(shiftId);
    Shift copy = original->copyWith(newId(), original->name + QStringLiteral(" copy"));
    co_await upsert(copy);
    co_return copy;
}

QCoro::Task<> ShiftBook::remove(QString shiftId, std::optional<QString> moveTo)
{
    if (shiftId == _data.defaultId)
        throw ShiftException(
            QStringLiteral("This is the default shift. Make another shift the default first."));
    if (_data.shifts.size() < 2)
        throw ShiftException(QStringLiteral("At least one shift must remain."));
    const int assigned = assignedCount(shiftId);
    if (assigned > 0 && !moveTo)
        throw ShiftException(
            QString::number(assigned) +
            (assigned == 1 ? QStringLiteral(" person is") : QStringLiteral(" people are")) +
            QStringLiteral(" assigned to this shift. Choose a shift to move "
                           "them to first."));
    if (moveTo && !byId(*moveTo))
        throw ShiftException(QStringLiteral("The shift to move people to is missing."));
    std::vector<ShiftAssignment> assignments;
    for (const ShiftAssignment& a : _data.assignments) {
        if (a.shift != shiftId)
            assignments.push_back(a);
        else if (moveTo)
            assignments.push_back({a.emp, *moveTo, a.from, a.to});
    }
    std::erase_if(_data.shifts, [&](const Shift& s) { return s.id == shiftId; });
    _data.assignments = std::move(assignments);
    co_await _commit();
}

QCoro::Task<> ShiftBook::replaceWith(ShiftData data)
{
    if (data.shifts.empty())
        throw ShiftException(QStringLiteral("The backup has no shifts."));
    const bool known = std::any_of(data.shifts.begin(), data.shifts.end(),
                                   [&](const Shift& s) { return s.id == data.defaultId; });
    if (!known)
        data.defaultId = data.shifts.front().id;
    _data = std::move(data);
    co_await _commit();
}
