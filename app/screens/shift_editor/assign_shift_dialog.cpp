/*
 * Backs the assign-shift dialog. QML sets the people, a preselected shift and optionally a date
 * range, reads options and the formatted dates, then calls assign(), which hands the choice to the
 * ShiftBook and answers through finished. An empty _choice means following the default shift.
 * Turning the range on forbids that empty choice and restores the last named shift kept in
 * _beforeRange.
 */
#include "app/screens/shift_editor/assign_shift_dialog.h"

#include "app/error_text.h"
#include "app/platform/app_services.h"
#include "app/shifts/shift_book.h"

#include <QLocale>
#include <QPointer>
#include <QVariantMap>

void AssignShiftModel::attach(ShiftBook* book)
{
    ShiftBookViewModel::attach(book);
    // Preselection is reapplied once the book is known, because an empty preselect resolves to the
    // book's defaultId, which can't be read before attach.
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
    // With preselect "" and a book whose default id is "d1", the choice becomes "d1". With no book
    // it stays "".
    _choice = !id.isEmpty() ? id : _book ? _book->defaultId() : QString();
    emit changed();
}

QString AssignShiftModel::title() const
{
    if (_people.size() == 1)
        return QStringLiteral("Assign shift");
    // Three people give "Assign shift to 3 people". Exactly one gives "Assign shift".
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
    // Matches options(), which hides the empty "follow default" entry while a range is on.
    if (_ranged && id.isEmpty())
        return;
    _choice = id;
    if (!id.isEmpty())
        _beforeRange = id;
    emit changed();
}

void AssignShiftModel::setRanged(bool on)
{
    _ranged = on;
    if (on) {
        // A choice that is empty when the range turns on falls back to _beforeRange first, then to
        // the book's default.
        if (_choice.isEmpty())
            _choice = !_beforeRange.isEmpty() ? _beforeRange : _book ? _book->defaultId() : QString();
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
    // Formats in fixed US English as month abbreviation, day and four-digit year. An unset day
    // gives an empty string.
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
    // An unset end falls back to the start and then to today, so it reads as a one-day range.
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
    // Impossible values such as month 2, day 30 make an invalid QDate and are dropped without a
    // signal.
    const QDate picked(year, month, day);
    if (!picked.isValid())
        return;
    (to ? _to : _from) = picked;
    emit changed();
}

void AssignShiftModel::assign()
{
    if (!_book || !canAssign() || _people.isEmpty())
        return;
    _assign();
}

QCoro::Task<> AssignShiftModel::_assign()
{
    // Everything is copied before the await, so edits made while the book works don't change what
    // is stored. self reveals whether the model was destroyed meanwhile.
    QPointer<AssignShiftModel> self(this);
    ShiftBook* book = _book;
    const QStringList people = _people;
    const std::optional<QString> shift = _choice.isEmpty() ? std::nullopt : std::optional<QString>(_choice);
    // Dates are passed only when ranged. Dates kept from an earlier range are otherwise ignored.
    const std::optional<QDate> from = _ranged ? _from : std::nullopt;
    const std::optional<QDate> to = _ranged ? _to : std::nullopt;
    QString refusal;
    try {
        co_await book->assign(people, shift, from, to);
    } catch (const ShiftException& error) {
        // Only ShiftException is turned into a refusal. A non-empty refusal makes finished report
        // stored as false.
        refusal = error.message();
    }
    if (self)
        emit finished(refusal.isEmpty(), refusal);
}
