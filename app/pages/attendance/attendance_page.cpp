/*
 * Backs the Attendance page with a period, a filter and an AttendanceSource that loads events for
 * the period. Signals from the source call _reevaluate, which drops cached evaluations and calls
 * _refilter. _refilter takes or builds the evaluation for the filter's access method, selects rows
 * with the whole filter, hands them to the scan and summary tables, rebuilds the figure tiles and
 * emits changed. Filter setters only refilter; choosing a period re-evaluates and then loads.
 */
#include "app/pages/attendance/attendance_page.h"

#include "app/isapi/isapi_service.h"
#include "app/export/export_source.h"
#include "app/shifts/shift_book.h"
#include "app/ui/pal.h"

#include <QColor>

namespace {

QVariantMap tile(QString caption, QString value, Pal::Tone tone, QString icon)
{
    return {{QStringLiteral("caption"), caption},
            {QStringLiteral("value"), value},
            {QStringLiteral("tone"), tone},
            {QStringLiteral("icon"), icon}};
}

} // namespace

// The page starts on preset 0 for today, and the closing _refilter fills the tiles before anything
// is loaded.
AttendancePageModel::AttendancePageModel(QObject* parent)
    : ViewModel(parent), _period(attendance::presetPeriod(0, appNow().date()))
{
    connect(&_source, &AttendanceSource::dataChanged, this, [this] { _reevaluate(); });
    // Joined events re-evaluate with keepPlace rather than the default replace update of the
    // tables.
    connect(&_source, &AttendanceSource::joined, this,
            [this] { _reevaluate(RowsModel::Update::keepPlace); });
    _refilter();
}

AttendancePageModel::~AttendancePageModel() = default;

void AttendancePageModel::setView(int view)
{
    // Only views 0 and 1 are taken; a view change touches no rows, so it just emits changed.
    if (view == _view || view < 0 || view > 1)
        return;
    _view = view;
    emit changed();
}

void AttendancePageModel::setIdentifiedOnly(bool on)
{
    if (on == _filter.identifiedOnly)
        return;
    _filter.identifiedOnly = on;
    _refilter();
}

void AttendancePageModel::setSearch(const QString& text)
{
    if (text == _filter.search)
        return;
    _filter.search = text;
    _refilter();
}

void AttendancePageModel::toggleMethod(int method)
{
    // With method 2 chosen, tapping 2 again, tapping -1 or passing a number past fingerprint
    // clears the method filter.
    const bool clear = method < 0 || method > int(AccessMethod::fingerprint) ||
                       this->method() == method;
    _filter.method = clear ? std::nullopt : std::optional(AccessMethod(method));
    _refilter();
}

void AttendancePageModel::toggleShift(const QString& id)
{
    // An empty id, or the id already chosen, clears the shift filter.
    _filter.shiftId = id.isEmpty() || shiftId() == id ? std::nullopt : std::optional(id);
    _refilter();
}

QVariantList AttendancePageModel::shiftChips() const
{
    QVariantList chips;
    const ShiftBook* book = _source.bookIfTaken();
    // With one shift or none, no chips are shown.
    if (!book || book->shifts().size() < 2)
        return chips;
    for (const Shift& shift : book->shifts())
        chips.append(QVariantMap{{QStringLiteral("id"), shift.id},
                                 {QStringLiteral("name"), shift.name},
                                 {QStringLiteral("color"), QColor::fromRgba(shift.color)}});
    return chips;
}

QString AttendancePageModel::truncatedNote() const
{
    return _source.truncated() ? QStringLiteral("More events exist on the terminal than were loaded. Pick "
                                       "a shorter period for the full list.")
                      : QString();
}

bool AttendancePageModel::canExport() const
{
    return _result && !_result->scans().empty();
}

void AttendancePageModel::choosePreset(int preset)
{
    // customPreset and anything past it are refused here; custom periods go through
    // chooseCustomText.
    if (preset < 0 || preset >= attendance::customPreset)
        return;
    _choose(preset, attendance::presetPeriod(preset, appNow().date()));
}

bool AttendancePageModel::chooseCustomText(const QString& first, const QString& last)
{
    const auto period = attendance::customPeriod(first, last, appNow().date());
    // A range customPeriod refuses leaves period, preset and rows as they were.
    if (!period)
        return false;
    _choose(attendance::customPreset, *period);
    return true;
}

QString AttendancePageModel::customHint() const
{
    return attendance::customHint(appNow().date());
}

void AttendancePageModel::_choose(int preset, attendance::Period period)
{
    _preset = preset;
    _period = period;
    // Cached evaluations were built for the old period, so they are dropped before loading for the
    // new one starts.
    _reevaluate();
    load();
}

void AttendancePageModel::load()
{
    // The task reload gives is not awaited.
    reload();
}

void AttendancePageModel::useBook(ShiftBook& book)
{
    _source.useBook(book);
}

QCoro::Task<> AttendancePageModel::reload()
{
    return _source.load(_period);
}

void AttendancePageModel::showEvents(std::vector<AccessEvent> events, bool truncated)
{
    _source.show(std::move(events), truncated);
}

void AttendancePageModel::_reevaluate(RowsModel::Update update)
{
    _evaluations.clear();
    _refilter(update);
}

const AttendanceEvaluation* AttendancePageModel::_evaluation()
{
    ShiftBook* book = _source.book();
    if (!_source.events() || !book)
        return nullptr;
    // The cache is keyed by method alone: choosing method 0, then -1, then 0 builds two
    // evaluations and reuses the first.
    for (const auto& evaluation : _evaluations)
        if (evaluation->method() == _filter.method)
            return evaluation.get();
    _evaluations.push_back(std::make_unique<AttendanceEvaluation>(
        *_source.events(), _period.first, _period.last, _filter.method, *book));
    return _evaluations.back().get();
}

void AttendancePageModel::_refilter(RowsModel::Update update)
{
    // Without loaded events or a book, both tables empty and the tiles show default figures.
    if (const AttendanceEvaluation* evaluation = _evaluation()) {
        _result = std::make_unique<AttendancePeriod>(evaluation->select(_filter));
        _scans.setRows(_result->scans(), update);
        _summary.setRows(_result->shiftDays(), update);
    } else {
        _result.reset();
        _scans.setRows({});
        _summary.setRows({});
    }
    const PeriodFigures figures = _result ? _result->figures() : PeriodFigures{};
    _tiles = {
        tile(QStringLiteral("Accepted scans"), QString::number(figures.acceptedScans), Pal::Good,
             QStringLiteral("check")),
        tile(QStringLiteral("People"), QString::number(figures.people), Pal::Indigo,
             QStringLiteral("people")),
        tile(QStringLiteral("Late arrivals"), QString::number(figures.lateArrivals), Pal::Warn,
             QStringLiteral("schedule")),
        tile(QStringLiteral("Early leaves"), QString::number(figures.earlyLeaves), Pal::Warn,
             QStringLiteral("event")),
        tile(QStringLiteral("Overtime"),
             figures.overtimeMinutes > 0 ? durationLabel(figures.overtimeMinutes)
                                         : QStringLiteral("-"),
             Pal::Indigo, QStringLiteral("trendUp")),
        tile(QStringLiteral("Rejected"), QString::number(figures.rejected),
             figures.rejected > 0 ? Pal::Bad : Pal::Muted, QStringLiteral("lock")),
    };
    emit changed();
}

QVariant AttendancePageModel::exportSource() const
{
    // Without a result the export dialog gets an empty QVariant.
    if (!_result)
        return {};
    return QVariant::fromValue(
        ExportSource{_result->scans(), _result->shiftDays(), _period.first, _period.last, {}});
}
