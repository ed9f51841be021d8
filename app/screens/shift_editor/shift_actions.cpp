/*
 * Implements the shift-editor view models on ShiftBookViewModel, which binds to the ShiftBook of
 * the current controller's device and forwards that book's changed signal as its own.
 * AssignShiftModel turns the dialog's people, chosen shift and optional date range into one
 * ShiftBook::assign call and reports the outcome through finished. PeoplePickerModel offers the
 * people whose userType isn't "blackList", filtered by a query and shown with their current shift,
 * and keeps the chosen employee numbers in selection order.
 */
#include "app/screens/shift_editor/shift_actions.h"

#include "app/platform/app_services.h"
#include "app/shifts/shift_book.h"
#include "app/ui/error_text.h"

#include <QLocale>
#include <QPointer>
#include <QVariantMap>

QString peopleLabel(int count)
{
    // 1 gives "1 person". 0 and 5 give "0 people" and "5 people".
    return QString::number(count) + QString(count == 1 ? QStringLiteral(" person") : QStringLiteral(" people"));
}

ShiftBookViewModel::ShiftBookViewModel(QObject* parent) : ControllerViewModel(parent)
{
    // Rebinds on each controller change. Without a controller or its config, the previously
    // attached book stays.
    connect(this, &ControllerViewModel::controllerChanged, this, [this] {
        DesktopController* controller = this->controller();
        if (controller && controller->config())
            attach(&ShiftBook::forDevice(controller->config()->id));
    });
}

void ShiftBookViewModel::attach(ShiftBook* book)
{
    // The old book's connection is dropped first, so a replaced book no longer drives this model.
    // _watch holds the only connection.
    disconnect(_watch);
    _book = book;
    // A null book leaves nothing connected, but changed still fires so bindings see the book gone.
    if (book)
        _watch = connect(book, &ShiftBook::changed, this, &ShiftBookViewModel::changed);
    emit changed();
}

// ---- assigning

void AssignShiftModel::attach(ShiftBook* book)
{
    ShiftBookViewModel::attach(book);
    // Reapplied after attaching because an empty preselect needs the book's defaultId.
    setPreselect(_preselect);
}

void AssignShiftModel::setPeople(const QStringList& people)
{
    _people = people;
    emit changed();
}

void AssignShiftModel::setPreselect(const QString& id)
{
    _preselect = id;
    // Example: preselect "" with a default id of "d1" chooses "d1". Without a book it chooses "".
    _choice = !id.isEmpty() ? id : _book ? _book->defaultId() : QString();
    emit changed();
}

QString AssignShiftModel::title() const
{
    if (_people.size() == 1)
        return QStringLiteral("Assign shift");
    return QStringLiteral("Assign shift to ") + QString::number(_people.size()) + QStringLiteral(" people");
}

QVariantList AssignShiftModel::options() const
{
    QVariantList options;
    if (!_book)
        return options;
    for (const Shift& shift : _book->shifts())
        options.append(QVariantMap{
            {QStringLiteral("id"), shift.id},
            {QStringLiteral("name"), shift.name},
            {QStringLiteral("line"), QString(shift.timeRangeLabel() + QStringLiteral(" · ") + shift.daysLabel())},
        });
    // A range always names a shift: after it, people return to their usual one anyway.
    if (!_ranged)
        options.append(QVariantMap{
            {QStringLiteral("id"), QString()},
            {QStringLiteral("name"), QStringLiteral("Follow the default shift")},
            {QStringLiteral("line"), QStringLiteral("Removes their own shift")},
        });
    return options;
}

void AssignShiftModel::setChoice(const QString& id)
{
    // While ranged, "follow default" is not offered, so an empty id is refused.
    if (_ranged && id.isEmpty())
        return;
    _choice = id;
    // Every named choice is remembered, so turning a range on can bring it back.
    if (!id.isEmpty())
        _beforeRange = id;
    emit changed();
}

void AssignShiftModel::setRanged(bool on)
{
    _ranged = on;
    if (on) {
        if (_choice.isEmpty())
            _choice = !_beforeRange.isEmpty() ? _beforeRange : _book ? _book->defaultId() : QString();
        // _from is set once and kept when the range is turned off, so it reappears if the range
        // comes back.
        if (!_from)
            _from = _today();
    }
    emit changed();
}

QDate AssignShiftModel::_today() const
{
    return AppServices::instance().clock->now().date();
}

namespace {

QString dayText(const std::optional<QDate>& day)
{
    return day ? QLocale(QLocale::English, QLocale::UnitedStates).toString(*day, QStringLiteral("MMM d, yyyy"))
               : QString();
}

} // namespace

QString AssignShiftModel::fromText() const
{
    return dayText(_from);
}

QString AssignShiftModel::toText() const
{
    return dayText(_to);
}

QString AssignShiftModel::fromIso() const
{
    return _from.value_or(_today()).toString(Qt::ISODate);
}

QString AssignShiftModel::toIso() const
{
    // With neither date set, both ISO strings read as today.
    return _to.value_or(_from.value_or(_today())).toString(Qt::ISODate);
}

int AssignShiftModel::firstYear() const
{
    return _today().year() - 2;
}

int AssignShiftModel::lastYear() const
{
    return _today().year() + 2;
}

void AssignShiftModel::pickDay(bool to, int year, int month, int day)
{
    // Invalid combinations such as February 30 are ignored without a signal.
    const QDate picked(year, month, day);
    if (!picked.isValid())
        return;
    (to ? _to : _from) = picked;
    emit changed();
}

void AssignShiftModel::assign()
{
    // Refuses without a book, with an empty people list, or with a range that has neither date.
    if (!_book || !canAssign() || _people.isEmpty())
        return;
    _assign();
}

QCoro::Task<> AssignShiftModel::_assign()
{
    QPointer<AssignShiftModel> self(this);
    ShiftBook* book = _book;
    const QStringList people = _people;
    // Snapshots are taken before awaiting. An empty choice becomes nullopt, meaning the person's
    // own shift is removed.
    const std::optional<QString> shift = _choice.isEmpty() ? std::nullopt : std::optional<QString>(_choice);
    const std::optional<QDate> from = _ranged ? _from : std::nullopt;
    // Dates reach the book only when the range is on.
    const std::optional<QDate> to = _ranged ? _to : std::nullopt;
    QString refusal;
    try {
        co_await book->assign(people, shift, from, to);
    } catch (const ShiftException& error) {
        refusal = error.message();
    }
    // finished fires only if the model survived the await. A caught ShiftException turns into
    // stored false with its message.
    if (self)
        emit finished(refusal.isEmpty(), refusal);
}

// ---- picking people

void PeoplePickerModel::setPeople(std::vector<PersonRecord> people)
{
    _people.clear();
    for (auto& person : people)
        if (person.userType != QLatin1String("blackList"))
            _people.push_back(std::move(person));
    emit changed();
}

void PeoplePickerModel::takePeople(const QVariant& people)
{
    setPeople(people.value<std::vector<PersonRecord>>());
}

void PeoplePickerModel::setQuery(const QString& query)
{
    _query = query;
    emit changed();
}

std::vector<const PersonRecord*> PeoplePickerModel::_shown() const
{
    // Empty or all-space queries match everyone. Other queries match case-insensitively inside the
    // name or the employee number.
    const QString q = _query.trimmed().toLower();
    std::vector<const PersonRecord*> shown;
    for (const PersonRecord& person : _people)
        if (q.isEmpty() || person.name.toLower().contains(q) || person.employeeNo.toLower().contains(q))
            shown.push_back(&person);
    return shown;
}

QVariantList PeoplePickerModel::rows() const
{
    const QDate today = AppServices::instance().clock->now().date();
    QVariantList rows;
    for (const PersonRecord* person : _shown()) {
        QString line = QStringLiteral("ID ") + person->employeeNo;
        // Each person's shift is looked up for today, and only when the book has at least one
        // shift.
        if (_book && !_book->shifts().empty())
            line += QStringLiteral(" · ") + _book->shiftFor(person->employeeNo, today).name;
        rows.append(QVariantMap{
            {QStringLiteral("employeeNo"), person->employeeNo},
            {QStringLiteral("name"), person->name.isEmpty() ? person->employeeNo : person->name},
            {QStringLiteral("line"), line},
            {QStringLiteral("selected"), _selected.contains(person->employeeNo)},
        });
    }
    return rows;
}

QString PeoplePickerModel::continueText() const
{
    return QStringLiteral("Continue (") + QString::number(_selected.size()) + u')';
}

void PeoplePickerModel::toggle(const QString& employeeNo)
{
    // One call adds an absent number or removes a present one.
    if (!_selected.removeOne(employeeNo))
        _selected.append(employeeNo);
    emit changed();
}

void PeoplePickerModel::selectShown()
{
    for (const PersonRecord* person : _shown())
        if (!_selected.contains(person->employeeNo))
            _selected.append(person->employeeNo);
    emit changed();
}

void PeoplePickerModel::clear()
{
    _selected.clear();
    emit changed();
}
