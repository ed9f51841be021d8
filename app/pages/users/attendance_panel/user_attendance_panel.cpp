/*
 * Runs one person's attendance panel. An AttendanceSource loads the person's events for the chosen
 * period, and every change of period, filter or source data rebuilds a UserAttendance record. That
 * record fills the figures, arrival chart, calendar and the two row models. Period choices rebuild
 * first and then load, while filter setters only rebuild from the events already held. All derived
 * values are cleared while either the events or the shift book are missing.
 */
#include "app/pages/users/attendance_panel/user_attendance_panel.h"

#include "app/export/export_source.h"
#include "app/pages/users/attendance_panel/attendance_panel_views.h"
#include "app/shifts/shift_book.h"

#include <QColor>

namespace {

// The panel's presets, as periods of the attendance page's presets where they agree.
attendance::Period periodOf(int preset, QDate today)
{
    // Panel presets 0, 2 and 3 map onto attendance presets 2, 3 and 4. Preset 1 and any other
    // value give the last 30 days: today and the 29 days before it.
    switch (preset) {
    case 0: return attendance::presetPeriod(2, today);
    case 2: return attendance::presetPeriod(3, today);
    case 3: return attendance::presetPeriod(4, today);
    default: return {today.addDays(-29), today};
    }
}

} // namespace

UserAttendancePanelModel::UserAttendancePanelModel(QObject* parent)
    : ViewModel(parent), _period(periodOf(1, appNow().date()))
{
    // New data replaces the rows, while joined data keeps the views' place.
    connect(&_source, &AttendanceSource::dataChanged, this, [this] { _rebuild(); });
    connect(&_source, &AttendanceSource::joined, this,
            [this] { _rebuild(RowsModel::Update::keepPlace); });
}

UserAttendancePanelModel::~UserAttendancePanelModel() = default;

void UserAttendancePanelModel::setEmployeeNo(const QString& employeeNo)
{
    // Setting the same number again keeps the loaded events. A new number drops them, and nothing
    // is read until the next load.
    if (employeeNo == _employeeNo)
        return;
    _employeeNo = employeeNo;
    _source.clear();
}

void UserAttendancePanelModel::setPersonName(const QString& name)
{
    // The name only feeds titles and the export suffix, so no rebuild is needed.
    _personName = name;
    emit changed();
}

void UserAttendancePanelModel::setAccessStart(const QDateTime& start)
{
    _accessStart = start;
    // A rebuild is needed because the record leaves out days before the access start; an invalid
    // date-time means there is no start.
    _rebuild();
}

QStringList UserAttendancePanelModel::presetLabels() const
{
    // Once the custom preset is in use, the last label shows the custom period itself.
    const QString custom = _preset == customPreset ? attendance::chipText(_period)
                                                   : QStringLiteral("Custom");
    return {QStringLiteral("7 days"), QStringLiteral("30 days"), QStringLiteral("This month"),
            QStringLiteral("Last month"), custom};
}

QString UserAttendancePanelModel::customHint() const
{
    return attendance::customHint(appNow().date());
}

void UserAttendancePanelModel::setView(int view)
{
    // Only views 0 and 1 exist.
    if (view < 0 || view > 1 || view == _view)
        return;
    _view = view;
    emit changed();
}

void UserAttendancePanelModel::setDayStatus(int status)
{
    // Anything outside the DayStatus range, such as -1, means all days are shown.
    _dayStatus = status < 0 || status > int(DayStatus::absent) ? std::nullopt
                                                               : std::optional(DayStatus(status));
    _rebuild();
}

void UserAttendancePanelModel::toggleMethod(int method)
{
    // Choosing the current method again, or one out of range, clears the method filter.
    const bool clear = method < 0 || method > int(AccessMethod::fingerprint) ||
                       this->method() == method;
    _method = clear ? std::nullopt : std::optional(AccessMethod(method));
    _rebuild();
}

void UserAttendancePanelModel::setRejectedOnly(bool on)
{
    _rejectedOnly = on;
    _rebuild();
}

QString UserAttendancePanelModel::shiftLine() const
{
    const ShiftBook* book = _source.bookIfTaken();
    if (!book)
        return {};
    const Shift& shift = book->shiftFor(_employeeNo, appNow().date());
    // The late limit wraps past midnight: a start of 1380 with late 90 gives 1470 % 1440 = 30,
    // which clockLabel shows as minute 30 of the day.
    return shift.timeRangeLabel() + QStringLiteral(" · late after ") +
           clockLabel((shift.start + shift.late) % 1440) + QStringLiteral(" · ") +
           shift.daysLabel() + QStringLiteral(". Change the shift in Shifts or in the profile.");
}

QVariantMap UserAttendancePanelModel::shift() const
{
    const ShiftBook* book = _source.bookIfTaken();
    if (!book)
        return {};
    const Shift& shift = book->shiftFor(_employeeNo, appNow().date());
    return {{QStringLiteral("name"), shift.name},
            {QStringLiteral("color"), QColor::fromRgba(shift.color)}};
}

bool UserAttendancePanelModel::showShiftColumn() const
{
    const ShiftBook* book = _source.bookIfTaken();
    return book && book->shifts().size() > 1;
}

QString UserAttendancePanelModel::truncatedNote() const
{
    return _source.truncated() ? QStringLiteral("More events exist than were loaded. Choose a shorter "
                                       "period for the full record.")
                      : QString();
}

QString UserAttendancePanelModel::exportTitle() const
{
    return _personName.isEmpty() ? QStringLiteral("Export attendance")
                                 : QStringLiteral("Export ") + _personName;
}

void UserAttendancePanelModel::choosePreset(int preset)
{
    // The custom preset is set only through chooseCustomText, so index 4 is refused here.
    if (preset < 0 || preset >= customPreset)
        return;
    _preset = preset;
    // The period is taken from today's date at the time of the call. The rebuild re-derives the
    // record from the events already held, then load reads the new period.
    _period = periodOf(preset, appNow().date());
    _rebuild();
    load();
}

bool UserAttendancePanelModel::chooseCustomText(const QString& first, const QString& last)
{
    const auto period = attendance::customPeriod(first, last, appNow().date());
    // An unreadable or refused period returns false and leaves the current one in place.
    if (!period)
        return false;
    _preset = customPreset;
    _period = *period;
    _rebuild();
    load();
    return true;
}

void UserAttendancePanelModel::useBook(ShiftBook& book)
{
    _source.useBook(book);
}

QCoro::Task<> UserAttendancePanelModel::reload()
{
    // Without a person there is nothing of theirs to load.
    if (_employeeNo.isEmpty())
        co_return;
    auto loading = _source.load(_period, _employeeNo);
    co_await loading;
}

void UserAttendancePanelModel::showEvents(std::vector<AccessEvent> events, bool truncated)
{
    _source.show(std::move(events), truncated);
}

std::vector<AccessEvent> UserAttendancePanelModel::_viewScans() const
{
    std::vector<AccessEvent> scans;
    if (!_source.events())
        return scans;
    // The end is midnight after the last day, so every scan on the last day is kept and later ones
    // are dropped.
    const QDateTime end = _period.last.addDays(1).startOfDay();
    for (const AccessEvent& e : *_source.events()) {
        // The method filter keeps one access method, and rejectedOnly keeps only failures.
        if (e.time >= end || (_method && e.method() != *_method) ||
            (_rejectedOnly && !e.isFailure()))
            continue;
        scans.push_back(e);
    }
    return scans;
}

void UserAttendancePanelModel::_rebuild(RowsModel::Update update)
{
    ShiftBook* book = _source.book();
    // With no events or no book, every derived value is cleared and changed is emitted, so the
    // views show nothing derived.
    if (!_source.events() || !book) {
        _record.reset();
        _figures.clear();
        _arrival.clear();
        _calendar.clear();
        _records.setRows({});
        _scans.setRows({});
        emit changed();
        return;
    }
    const QDate today = appNow().date();
    // An invalid access start means no start date is passed to the record.
    const std::optional<QDate> start =
        _accessStart.isValid() ? std::optional(_accessStart.date()) : std::nullopt;
    _record = std::make_unique<UserAttendance>(_employeeNo, *_source.events(), _period.first, start, *book,
                                               _period.last);
    // Figures and the chart use the shift the person has today, even for a past period.
    const Shift& shift = book->shiftFor(_employeeNo, today);
    _figures = attendance_panel::figures(*_record, shift);
    _arrival = attendance_panel::arrivalChart(*_record, shift);
    _calendar = attendance_panel::calendar(*_record, _period.first, _period.last, today);
    // The daily rows follow the day-status filter; the update mode decides whether the views keep
    // their place.
    _records.setRows(_record->daysWhere(_dayStatus), update);
    _scans.setRows(_viewScans(), update);
    emit changed();
}

QVariant UserAttendancePanelModel::exportSource() const
{
    if (!_record)
        return {};
    // Only days with a shiftDay go into the export, alongside the scans as currently filtered.
    std::vector<ShiftDay> records;
    for (const DayRow& row : _record->days)
        if (row.shiftDay)
            records.push_back(*row.shiftDay);
    return QVariant::fromValue(ExportSource{_viewScans(), std::move(records), _period.first,
                                            _period.last,
                                            attendance_panel::fileSuffix(_personName, _employeeNo)});
}
