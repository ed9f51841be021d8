/*
 * Backs the shift edit form. _fill copies a shift from the book, or a fresh Shift for a new one,
 * into editable fields and snapshots them in _filled, and hasUnsavedChanges compares the fields
 * against that snapshot. Setters clamp times and durations to fixed ranges. save() checks the
 * fields through shiftProblem, and only when no problem is found _save() upserts the shift and may
 * make it the default. Failures land in _error and success is announced by finished.
 */
#include "app/screens/shift_editor/shift_editor.h"

#include "app/shifts/shift_book.h"
#include "app/shifts/shift_rules.h"
#include "app/error_text.h"

#include <QPointer>

#include <algorithm>

const QStringList& ShiftEditorModel::colors()
{
    // Colors are eight-digit hex with alpha first, the same form color() returns and setColor
    // parses.
    static const QStringList argb{
        QStringLiteral("#FF3D5AFE"), QStringLiteral("#FF16A34A"), QStringLiteral("#FFF59E0B"),
        QStringLiteral("#FF8B5CF6"), QStringLiteral("#FF0EA5A4"), QStringLiteral("#FFE5484D"),
    };
    return argb;
}

ShiftEditorModel::ShiftEditorModel(QObject* parent) : ViewModel(parent)
{
    connect(this, &ViewModel::controllerChanged, this, [this] {
        if (ShiftBook* book = shiftBook())
            attach(book);
    });
}

void ShiftEditorModel::attach(ShiftBook* book)
{
    _book = book;
    // Both the book and the id refill the form, so whichever arrives last decides what is shown.
    _fill();
}

void ShiftEditorModel::setShiftId(const QString& id)
{
    _id = id;
    _fill();
}

void ShiftEditorModel::_fill()
{
    // With no book, an empty id or an unknown id, the form starts from a default-constructed Shift
    // with an empty name.
    const Shift* shift = _book && !_id.isEmpty() ? _book->byId(_id) : nullptr;
    const Shift fresh;
    const Shift& from = shift ? *shift : fresh;
    _name = shift ? shift->name : QString();
    _color = from.color;
    _start = from.start;
    _end = from.end;
    _late = from.late;
    // Early tracking starts on only for an existing shift that has it. Otherwise 10 minutes is
    // offered for when it is switched on.
    _trackEarly = shift && shift->early.has_value();
    _early = shift ? shift->early.value_or(10) : 10;
    _break = from.breakMinutes;
    _days = from.days;
    _makeDefault = shift && isDefault();
    // The snapshot taken here is what later edits are measured against.
    _filled = _fields();
    emit changed();
}

bool ShiftEditorModel::hasUnsavedChanges() const
{
    // Reports no changes while a save is running.
    return !_saving && _fields() != _filled;
}

QString ShiftEditorModel::title() const
{
    return editing() ? QStringLiteral("Edit shift") : QStringLiteral("New shift");
}

void ShiftEditorModel::setName(const QString& name)
{
    _name = name;
    // The last save's complaint may be about the name being changed now: it would read as if
    // about the new one.
    if (!_saving)
        _error.clear();
    emit changed();
}

QString ShiftEditorModel::color() const
{
    // Zero-padded to eight uppercase hex digits. For example, 0x1234 gives "#00001234".
    return QStringLiteral("#%1").arg(_color, 8, 16, QLatin1Char('0')).toUpper();
}

void ShiftEditorModel::setColor(const QString& argb)
{
    bool ok = false;
    // The first character, the "#", is skipped. Text that isn't hex is ignored without a signal.
    const quint32 value = argb.mid(1).toUInt(&ok, 16);
    if (!ok)
        return;
    _color = value;
    emit changed();
}

void ShiftEditorModel::setStart(int minutes)
{
    // Times are minutes of the day, 0 to 1439.
    _start = std::clamp(minutes, 0, 1439);
    emit changed();
}

void ShiftEditorModel::setEnd(int minutes)
{
    _end = std::clamp(minutes, 0, 1439);
    emit changed();
}

void ShiftEditorModel::setLate(int minutes)
{
    _late = std::clamp(minutes, 0, 180);
    emit changed();
}

QString ShiftEditorModel::lateLine() const
{
    // Wraps past midnight. A start of 1430 plus 20 late minutes gives 1450 % 1440 = 10, so
    // clockLabel(10).
    return QStringLiteral("Late after ") + clockLabel((_start + _late) % 1440);
}

void ShiftEditorModel::setTrackEarly(bool on)
{
    _trackEarly = on;
    emit changed();
}

void ShiftEditorModel::setEarly(int minutes)
{
    _early = std::clamp(minutes, 0, 180);
    emit changed();
}

QString ShiftEditorModel::earlyLine() const
{
    if (!_trackEarly)
        return QStringLiteral("Off: early leaving is not measured");
    return QStringLiteral("Leaving more than ") + QString::number(_early)
        + QStringLiteral(" min before the end is early");
}

void ShiftEditorModel::setBreakMinutes(int minutes)
{
    _break = std::clamp(minutes, 0, 240);
    emit changed();
}

QVariantList ShiftEditorModel::days() const
{
    QVariantList flags;
    // Seven flags, index 0 for ISO day 1 (Monday) through index 6 for day 7.
    for (int day = 1; day <= 7; ++day)
        flags.append(_days.contains(day));
    return flags;
}

void ShiftEditorModel::toggleDay(int isoDay)
{
    if (isoDay < 1 || isoDay > 7)
        return;
    // remove returns false for an absent day, so one call toggles it.
    if (!_days.remove(isoDay))
        _days.insert(isoDay);
    emit changed();
}

bool ShiftEditorModel::isDefault() const
{
    return _book && !_id.isEmpty() && _book->defaultId() == _id;
}

void ShiftEditorModel::setMakeDefault(bool on)
{
    // The default stays the default until another shift takes its place.
    if (isDefault())
        return;
    _makeDefault = on;
    emit changed();
}

QString ShiftEditorModel::defaultLine() const
{
    return isDefault() ? QStringLiteral("Everyone without their own shift follows this one")
                       : QStringLiteral("Make everyone without their own shift follow this one");
}

QString ShiftEditorModel::validate() const
{
    // Only the fields shiftProblem is given are set. The book's shifts go along, or an empty list
    // without a book.
    Shift edited;
    edited.id = _id;
    edited.name = _name;
    edited.start = _start;
    edited.end = _end;
    edited.days = _days;
    return shiftProblem(edited, _book ? _book->shifts() : std::vector<Shift>());
}

void ShiftEditorModel::save()
{
    if (_saving || !_book)
        return;
    // The result is published before any saving starts, so an old error clears or a new one shows
    // at once.
    _error = validate();
    emit changed();
    if (_error.isEmpty())
        _save();
}

QCoro::Task<> ShiftEditorModel::_save()
{
    QPointer<ShiftEditorModel> self(this);
    ShiftBook* book = _book;
    Shift shift;
    // A new shift gets a fresh id from ShiftBook::newId().
    shift.id = _id.isEmpty() ? ShiftBook::newId() : _id;
    shift.name = _name.trimmed();
    shift.color = _color;
    shift.start = _start;
    shift.end = _end;
    shift.late = _late;
    shift.early = _trackEarly ? std::optional<int>(_early) : std::nullopt;
    shift.breakMinutes = _break;
    shift.days = _days;
    // setDefault is skipped when the shift already is the default.
    const bool makeDefault = _makeDefault && book->defaultId() != shift.id;
    const QString id = shift.id;
    // While _saving is set, setName keeps the error and hasUnsavedChanges reports false.
    _saving = true;
    emit changed();
    try {
        co_await book->upsert(shift);
        if (makeDefault)
            co_await book->setDefault(id);
    } catch (...) {
        // Every exception type ends here. Nothing is touched if the model was destroyed during the
        // await.
        if (!self)
            co_return;
        _saving = false;
        _error = QStringLiteral("Could not save: ") + describeError(std::current_exception(), QString());
        emit changed();
        co_return;
    }
    if (!self)
        co_return;
    _saving = false;
    emit changed();
    // finished(true) is emitted only after both steps succeed. A failure shows through _error
    // instead.
    emit finished(true);
}
