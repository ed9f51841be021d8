// The page models' updates: the dashboard rebuilding its content from a week of 5,000 events and
// 3,000 people (it must fit in one 60 Hz frame, 16.7 ms), the Attendance page taking a period
// of 100,000 scans into its two tables and showing one screenful of rows, and the same page
// answering a filter change (a chip or a search keystroke), which must fit in one frame too.

#include "bench/attendance_fixture.h"

#include "app/ui/attendance/attendance_table_models.h"
#include "app/pages/dashboard/dashboard_content.h"
#include "app/shifts/attendance_stats.h"

#include <benchmark/benchmark.h>

using namespace bench_fixture;

namespace {

constexpr int screenRows = 20;

void BM_DashboardUpdate(benchmark::State& state)
{
    const auto book = makeBook();
    const Overview overview = makeOverview(5000);
    const QDateTime now(kToday, QTime(12, 0));
    for (auto _ : state) {
        const Analytics analytics(overview, *book, now);
        QVariantMap content = dashboard::content(analytics, 0);
        benchmark::DoNotOptimize(content);
    }
    state.counters["events"] = double(overview.events.size());
    state.counters["people"] = double(overview.users.size());
}
BENCHMARK(BM_DashboardUpdate)->Unit(benchmark::kMillisecond);

// What a list view asks for: every role of the rows on screen, never the rows beyond.
template <typename Model>
void readScreen(const Model& model)
{
    const auto roles = model.roleNames().keys();
    for (int row = 0; row < screenRows && row < model.rowCount(); ++row)
        for (int role : roles)
            benchmark::DoNotOptimize(model.data(model.index(row, 0), role));
}

void BM_AttendanceTables(benchmark::State& state)
{
    const auto book = makeBook();
    const std::vector<AccessEvent> events = makeEvents(int(state.range(0)));
    const QDate first = kToday.addDays(-30);
    ScanTableModel scans;
    SummaryTableModel summary;
    for (auto _ : state) {
        const AttendancePeriod period(events, first, kToday, AttendanceFilter{}, *book);
        scans.setRows(period.scans());
        summary.setRows(period.shiftDays());
        readScreen(scans);
        readScreen(summary);
    }
    state.counters["scans"] = double(scans.rowCount());
    state.counters["shift_days"] = double(summary.rowCount());
}
BENCHMARK(BM_AttendanceTables)->Arg(100000)->Unit(benchmark::kMillisecond);

// The period is evaluated once per load; a filter change selects rows from it. The searches
// alternate, as keystrokes do, between a narrow one, a wide one and none.
void BM_AttendanceFilterChange(benchmark::State& state)
{
    const auto book = makeBook();
    const std::vector<AccessEvent> events = makeEvents(int(state.range(0)));
    const AttendanceEvaluation evaluation(events, kToday.addDays(-30), kToday, std::nullopt, *book);
    const QString searches[] = {QStringLiteral("1"), QStringLiteral("a"), QString()};
    ScanTableModel scans;
    SummaryTableModel summary;
    std::size_t turn = 0;
    for (auto _ : state) {
        const AttendanceFilter filter{.identifiedOnly = true, .search = searches[turn++ % 3]};
        const AttendancePeriod period = evaluation.select(filter);
        scans.setRows(period.scans());
        summary.setRows(period.shiftDays());
        readScreen(scans);
        readScreen(summary);
    }
    state.counters["scans"] = double(events.size());
    state.counters["frame_ms"] = 1000.0 / 60;
}
BENCHMARK(BM_AttendanceFilterChange)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
