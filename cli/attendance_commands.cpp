// Attendance of a period and the dashboard figures of the chosen saved terminal, computed here
// from the terminal's events and the locally kept shifts.

#include "app/shifts/attendance_stats.h"
#include "app/shifts/analytics.h"
#include "app/export/attendance_exporter.h"
#include "app/export/attendance_tables.h"
#include "app/isapi/isapi_service.h"
#include "app/shifts/shift_book.h"
#include "cli/cli_context.h"
#include "cli/event_output.h"
#include "cli/terminal_figures.h"

// Defined with the shift commands.
QCoro::Task<std::unique_ptr<ShiftBook>> loadShiftBook(CliContext& ctx);

namespace {

// Options with empty descriptions. The third argument is the value name each one takes.
const QCommandLineOption kFrom(QStringLiteral("from"), QString(), QStringLiteral("DATE"));
const QCommandLineOption kTo(QStringLiteral("to"), QString(), QStringLiteral("DATE"));
const QCommandLineOption kPerson(QStringLiteral("person"), QString(), QStringLiteral("ID"));
const QCommandLineOption kFormat(QStringLiteral("format"), QString(), QStringLiteral("xlsx|csv"));
const QCommandLineOption kContent(QStringLiteral("content"), QString(),
                                  QStringLiteral("scans|summary|both"));
const QCommandLineOption kOut(QStringLiteral("out"), QString(), QStringLiteral("DIR"));
const QCommandLineOption kDays(QStringLiteral("days"), QString(), QStringLiteral("7|14|30"));

// A period can hold many more scans than a screen shows; the files should hold them all.
constexpr int kAttendanceCap = 100000;
// The limit on events read for the dashboard, well below the attendance limit.
constexpr int kDashboardCap = 5000;

Json timeJson(const QDateTime& time)
{
    return sstr(jsonTime(time));
}
Json dateJson(QDate date)
{
    return sstr(date.toString(Qt::ISODate));
}

// lateMinutes reuses fromStartMinutes, but only when the day is late. Otherwise it is 0.
Json shiftDayJson(const ShiftDay& d)
{
    return Json{{"date", dateJson(d.date)},
                {"employeeNo", sstr(d.employeeNo)},
                {"name", sstr(d.name)},
                {"shift", sstr(d.shift.id)},
                {"firstScan", timeJson(d.firstScan)},
                {"lastScan", timeJson(d.lastScan)},
                {"scanCount", d.scanCount},
                {"late", d.isLate()},
                {"lateMinutes", d.isLate() ? d.fromStartMinutes() : 0},
                {"earlyLeaveMinutes", d.earlyLeaveMinutes()},
                {"overtimeMinutes", d.overtimeMinutes()},
                {"workedMinutes", d.workedMinutes()}};
}

// Absent breaks out of the switch to the final return, which also covers any value not named in
// the switch.
const char* statusName(DayStatus status)
{
    switch (status) {
    case DayStatus::onTime:
        return "onTime";
    case DayStatus::late:
        return "late";
    case DayStatus::absent:
        break;
    }
    return "absent";
}

// A day with no summary gives null scan times and a scan count of 0.
Json personJson(const UserAttendance& a)
{
    Json days = Json::array();
    for (const DayRow& row : a.days) {
        days.push_back(
            Json{{"date", dateJson(row.date)},
                 {"status", statusName(row.status)},
                 {"shift", sstr(row.shift.id)},
                 {"firstScan", row.summary ? timeJson(row.summary->firstScan) : Json(nullptr)},
                 {"lastScan", row.summary ? timeJson(row.summary->lastScan) : Json(nullptr)},
                 {"scanCount", row.summary ? row.summary->scanCount : 0},
                 {"fromStartMinutes", row.fromStartMinutes},
                 {"earlyLeaveMinutes", row.earlyLeaveMinutes()},
                 {"overtimeMinutes", row.overtimeMinutes()},
                 {"workedMinutes", row.workedMinutes()}});
    }
    return Json{{"employeeNo", sstr(a.employeeNo)},
                {"rejected", a.rejected},
                {"acceptedScans", a.acceptedScans},
                {"daysPresent", a.daysPresent},
                {"lateDays", a.lateDays},
                {"onTimeDays", a.onTimeDays},
                {"absentDays", a.absentDays},
                {"earlyLeaveDays", a.earlyLeaveDays},
                {"overtimeMinutes", a.overtimeMinutes},
                {"lateMinutesTotal", a.lateMinutesTotal},
                {"avgArrivalMinutes", optionalJson(a.avgArrivalMinutes)},
                {"avgFromStartMinutes", optionalJson(a.avgFromStartMinutes)},
                {"avgDurationMinutes", optionalJson(a.avgDurationMinutes)},
                {"punctuality", optionalJson(a.punctuality())},
                {"attendanceRate", optionalJson(a.attendanceRate())},
                {"days", std::move(days)}};
}

// Checks the options, loads the shift book and reads the period's events, capped at
// kAttendanceCap. It then either prints JSON or writes export files.
QCoro::Task<int> attendance(CliContext& ctx)
{
    auto& p = ctx.parse({kFrom, kTo, kPerson, kFormat, kContent, kOut}, 0, 0);
    if (!p.isSet(kFrom) || !p.isSet(kTo))
        throw UsageError("attendance needs --from and --to");
    const QDate first = parseDateOption(p.value(kFrom), QStringLiteral("from"));
    const QDate last = parseDateOption(p.value(kTo), QStringLiteral("to"));
    // --from and --to may be the same date, which gives a single day.
    if (last < first)
        throw UsageError("--to is before --from");
    // An unset --format means xlsx, and an unset --content means both.
    const QString format = p.value(kFormat).isEmpty() ? QStringLiteral("xlsx") : p.value(kFormat);
    const QString content =
        p.value(kContent).isEmpty() ? QStringLiteral("both") : p.value(kContent);
    if (format != QLatin1String("xlsx") && format != QLatin1String("csv"))
        throw UsageError("--format takes xlsx or csv");
    if (content != QLatin1String("scans") && content != QLatin1String("summary") &&
        content != QLatin1String("both"))
        throw UsageError("--content takes scans, summary or both");
    // An empty or blank --person reads events for everyone.
    const QString person = p.value(kPerson).trimmed();

    const std::unique_ptr<ShiftBook> book = co_await loadShiftBook(ctx);
    IsapiService* service = co_await ctx.service();
    const QDateTime now = appNow();
    ctx.progress(QStringLiteral("Reading events..."));
    const EventResult read =
        co_await service->fetchEvents(first, fetchEndFor(last, now.date()), kAttendanceCap, person);
    // A capped read still goes on, and stderr says what was left out.
    if (read.truncated)
        ctx.err() << leftOutNote(read, QStringLiteral("events of the period")) << '\n';
    const AttendancePeriod period(read.events, first, last, AttendanceFilter{}, *book);

    // JSON output returns before any file is written, so --format, --content and --out have no
    // effect with it.
    if (ctx.json()) {
        const PeriodFigures& f = period.figures();
        Json summary = Json::array();
        for (const ShiftDay& day : period.shiftDays())
            summary.push_back(shiftDayJson(day));
        Json json{{"from", dateJson(first)},
                  {"to", dateJson(last)},
                  {"truncated", read.truncated},
                  {"figures", Json{{"acceptedScans", f.acceptedScans},
                                   {"rejected", f.rejected},
                                   {"people", f.people},
                                   {"lateArrivals", f.lateArrivals},
                                   {"earlyLeaves", f.earlyLeaves},
                                   {"overtimeMinutes", f.overtimeMinutes}}},
                  {"summary", std::move(summary)}};
        if (!person.isEmpty()) {
            // Days before the person's access began are not absences.
            std::optional<QDate> accessStart;
            // Reads every user. If several records match, the last one with a begin time wins, and
            // with no match accessStart stays empty.
            for (const PersonRecord& user : co_await service->allUsers()) {
                if (user.employeeNo == person && user.beginTime)
                    accessStart = user.beginTime->date();
            }
            json["person"] = personJson(
                UserAttendance(person, read.events, first, accessStart, *book, last, now));
        }
        ctx.printJson(json);
        co_return 0;
    }

    std::vector<ExportTable> tables;
    // "scans" writes only the scans table, "summary" only the shift summary, and "both" writes
    // both tables in that order.
    if (content != QLatin1String("summary"))
        tables.push_back(scansTable(period.scans()));
    if (content != QLatin1String("scans"))
        tables.push_back(shiftSummaryTable(period.shiftDays()));
    // With --person 1061 the file names get the suffix "_1061".
    const QString suffix = person.isEmpty() ? QString() : QLatin1Char('_') + person;
    const QStringList paths = co_await AttendanceExporter::write(
        exportBaseName(suffix, first, last),
        format == QLatin1String("csv") ? ExportFormat::csv : ExportFormat::excel, std::move(tables),
        p.value(kOut));
    // Prints one line per file that was written.
    for (const QString& path : paths)
        ctx.out() << path << '\n';
    co_return 0;
}

Json peopleJson(const std::vector<Analytics::Person>& people)
{
    Json list = Json::array();
    // Each Analytics::Person is dereferenced with ->, and copied by value in the loop.
    for (auto p : people)
        list.push_back(Json{{"employeeNo", sstr(p->employeeNo)}, {"name", sstr(p->name)}});
    return list;
}

Json eventJson(const AccessEvent& e)
{
    return Json{{"time", timeJson(e.time)},
                {"employeeNo", sstr(e.employeeNo)},
                {"name", sstr(e.name)},
                {"method", sstr(methodLabel(e.method()))},
                {"accepted", !e.isFailure()}};
}

Json analyticsJson(const Analytics& a)
{
    Json trend = Json::array();
    for (const TrendDay& t : a.trend)
        trend.push_back(Json{{"date", dateJson(t.date)}, {"onTime", t.onTime}, {"late", t.late}});
    Json late = Json::array();
    for (const LateEntry& l : a.lateToday)
        late.push_back(Json{
            {"employeeNo", sstr(l.employeeNo)}, {"name", sstr(l.name)}, {"minutes", l.minutes}});
    Json methods = Json::object();
    for (const auto& [method, count] : a.methodCounts)
        methods[sstr(methodLabel(method))] = count;
    // Turns a count map keyed by shift id into a JSON object with the same keys.
    const auto byShift = [](const std::map<QString, int>& counts) {
        Json json = Json::object();
        for (const auto& [id, count] : counts)
            json[sstr(id)] = count;
        return json;
    };
    Json rejected = Json::array();
    for (const AccessEvent& e : a.rejectedToday)
        rejected.push_back(eventJson(e));
    Json recent = Json::array();
    for (const AccessEvent& e : a.recent)
        recent.push_back(eventJson(e));
    Json expiring = Json::array();
    for (auto p : a.expiring)
        expiring.push_back(Json{{"employeeNo", sstr(p->employeeNo)},
                                {"name", sstr(p->name)},
                                {"endTime", timeJson(*p->endTime)}});
    // A status or capacity the terminal did not give is written from a default-constructed value.
    return Json{{"today", dateJson(a.today)},
                {"days", a.overview.days},
                {"truncated", a.overview.truncated},
                {"presentToday", a.presentToday},
                {"yesterdayPresent", a.yesterdayPresent},
                {"onTimeToday", a.onTimeToday},
                {"lateToday", std::move(late)},
                {"notIn", peopleJson(a.notIn)},
                {"absentNow", peopleJson(a.absentNow)},
                {"isWorkDay", a.isWorkDay},
                {"beforeCutoff", a.beforeCutoff},
                {"attendanceRate", optionalJson(a.attendanceRate)},
                {"punctuality", optionalJson(a.punctuality)},
                {"avgArrivalMinutes", optionalJson(a.avgArrivalMinutes)},
                {"expectedByShift", byShift(a.expectedByShift)},
                {"presentByShift", byShift(a.presentByShift)},
                {"trend", std::move(trend)},
                {"hoursToday", a.hoursToday},
                {"hoursAvg", a.hoursAvg},
                {"methodCounts", std::move(methods)},
                {"rejectedToday", std::move(rejected)},
                {"recent", std::move(recent)},
                {"expiring", std::move(expiring)},
                {"expiredCount", a.expiredCount},
                {"totalUsers", a.totalUsers},
                {"withFace", a.withFace},
                {"withFingerprint", a.withFp},
                {"withCard", a.withCard},
                {"status", statusJson(a.overview.status.value_or(SystemStatus{}))},
                {"capacity", capacityJson(a.overview.capacity.value_or(DeviceCapacity{}))}};
}

// 0.874 gives "87%", and a missing figure gives "-".
QString percent(const std::optional<double>& fraction)
{
    return fraction ? QString::number(qRound(*fraction * 100)) + QLatin1Char('%')
                    : QStringLiteral("-");
}

void printAnalytics(CliContext& ctx, const Analytics& a, const QString& leftOut)
{
    QTextStream& out = ctx.out();
    out << "Today " << a.today.toString(Qt::ISODate) << (a.isWorkDay ? "" : " (no work day)")
        << '\n'
        << "  present       " << a.presentToday << " (yesterday " << a.yesterdayPresent << ")\n"
        << "  on time       " << a.onTimeToday << '\n'
        << "  late          " << a.lateToday.size() << '\n'
        << "  " << (a.beforeCutoff ? "not in yet    " : "not in        ") << a.notIn.size()
        << " (absent " << a.absentNow.size() << ")\n"
        << "  attendance    " << percent(a.attendanceRate) << '\n'
        << "  punctuality   " << percent(a.punctuality) << " over " << a.overview.days << " days\n"
        << "  avg arrival   "
        << (a.avgArrivalMinutes ? clockLabel(*a.avgArrivalMinutes) : QStringLiteral("-")) << '\n'
        << "  rejected      " << a.rejectedToday.size() << '\n';
    for (const LateEntry& l : a.lateToday)
        out << "  late: " << (l.name.isEmpty() ? l.employeeNo : l.name) << ", " << l.minutes
            << " min\n";
    for (auto p : a.absentNow)
        out << "  absent: " << (p->name.isEmpty() ? p->employeeNo : p->name) << '\n';
    out << "People " << a.totalUsers << ": face " << a.withFace << ", fingerprint " << a.withFp
        << ", card " << a.withCard << ", expired " << a.expiredCount << ", ending within 30 days "
        << a.expiring.size() << '\n';
    out << "Trend (on time / late)\n";
    for (const TrendDay& t : a.trend)
        out << "  " << t.date.toString(Qt::ISODate) << "  " << t.onTime << " / " << t.late << '\n';
    out << "Terminal\n";
    printStatus(out, a.overview.status.value_or(SystemStatus{}), QStringLiteral("  "));
    out << "Storage\n";
    printCapacity(out, a.overview.capacity.value_or(DeviceCapacity{}), QStringLiteral("  "));
    // The note on left-out events is printed only when the read was capped.
    if (!leftOut.isEmpty())
        out << leftOut << " Today and yesterday were read whole.\n";
}

// One optional read of the dashboard: a read the terminal answered and refused leaves the
// figure out. Anything else (no answer, a rejected login) fails the command: leaving the
// figure out would report it as merely not reported.
template <typename T> QCoro::Task<std::optional<T>> optionalRead(QCoro::Task<T> read)
{
    // A DeviceException with no status code means the terminal never answered, so it is rethrown.
    // One with a status code is a refusal, and the result becomes nullopt.
    try {
        co_return co_await std::move(read);
    } catch (const DeviceException& refusal) {
        if (!refusal.statusCode())
            throw;
    }
    co_return std::nullopt;
}

QCoro::Task<int> dashboard(CliContext& ctx)
{
    auto& p = ctx.parse({kDays}, 0, 0);
    // A value that is not a number becomes 0 and is rejected by the check below.
    const int days = p.isSet(kDays) ? p.value(kDays).toInt() : 7;
    if (days != 7 && days != 14 && days != 30)
        throw UsageError("--days takes 7, 14 or 30");
    const std::unique_ptr<ShiftBook> book = co_await loadShiftBook(ctx);
    IsapiService* service = co_await ctx.service();
    const QDateTime now = appNow();
    Overview overview;
    overview.days = days;
    ctx.progress(QStringLiteral("Reading events..."));
    EventResult read = co_await service->recentEvents(now.date(), days, kDashboardCap);
    // Built before read.events is moved out on the next line.
    const QString leftOut = leftOutNote(read, QStringLiteral("events of the period"));
    overview.events = std::move(read.events);
    overview.truncated = read.truncated;
    ctx.progress(QStringLiteral("Reading users..."));
    overview.users = co_await service->allUsers();
    // A refused card read leaves cardCounts empty.
    const auto cards = co_await optionalRead(service->cardCounts());
    if (cards)
        overview.cardCounts.insert(cards->begin(), cards->end());
    // Both leave out by themselves what the terminal does not report; a refused read leaves
    // out all of it. Either way the output says "not reported", and stderr says what.
    auto capacityRead = optionalRead(service->capacity());
    overview.capacity = co_await capacityRead;
    auto statusRead = optionalRead(service->systemStatus());
    // systemStatus itself yields an optional, so value_or(std::nullopt) flattens the nested
    // optional. A refusal and an unreported status both become nullopt.
    overview.status = (co_await statusRead).value_or(std::nullopt);
    // Names whichever of status and capacity ended up absent, so stderr can list them.
    const QStringList missing = missingFigures(overview.status, overview.capacity);
    if (!missing.isEmpty())
        ctx.err() << "The terminal did not report its " << missing.join(QStringLiteral(", "))
                  << "; shown as not reported.\n";
    overview.loadedAt = now;
    // Analytics is computed from the filled overview, the shift book and the same now used for the
    // reads.
    const Analytics analytics(overview, *book, now);
    if (ctx.json())
        ctx.printJson(analyticsJson(analytics));
    else
        printAnalytics(ctx, analytics, leftOut);
    co_return 0;
}

} // namespace

// Each entry pairs a usage line and a summary with the function that runs the command.
void registerAttendanceCommands(CommandRegistry& r)
{
    r[QStringLiteral("attendance")] = {
        QStringLiteral("attendance --from DATE --to DATE [--person ID] [--format xlsx|csv] "
                       "[--content scans|summary|both] [--out DIR]"),
        QStringLiteral("write the attendance of a period (files into --out or Downloads)"),
        attendance};
    r[QStringLiteral("dashboard")] = {QStringLiteral("dashboard [--days 7|14|30]"),
                                      QStringLiteral("today's attendance figures"), dashboard};
}
