// summarizeByShift over a terminal's worth of scans, and the dashboard figures as the dashboard
// computes them on every rebuild (5,000 events, 3,000 people).

#include "bench/attendance_fixture.h"

#include "app/shifts/shift_attendance.h"

#include <benchmark/benchmark.h>

using namespace bench_fixture;

namespace {

void BM_SummarizeByShift(benchmark::State& state)
{
    const auto book = makeBook();
    const std::vector<AccessEvent> events = makeEvents(int(state.range(0)));
    size_t days = 0;
    for (auto _ : state) {
        auto result = summarizeByShift(events, *book);
        days = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["events"] = double(events.size());
    state.counters["shift_days"] = double(days);
    // Seconds per event (shown in µs by the console): the target is under 0.5 µs.
    state.counters["per_event"] =
        benchmark::Counter(double(events.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}
// Two sizes: the time per event stays flat when the work is linear.
BENCHMARK(BM_SummarizeByShift)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);

void BM_Analytics(benchmark::State& state)
{
    const auto book = makeBook();
    const Overview overview = makeOverview(5000);
    const QDateTime now(kToday, QTime(12, 0));
    for (auto _ : state) {
        Analytics analytics(overview, *book, now);
        benchmark::DoNotOptimize(analytics.presentToday);
    }
    state.counters["events"] = double(overview.events.size());
    state.counters["people"] = double(overview.users.size());
}
BENCHMARK(BM_Analytics)->Unit(benchmark::kMillisecond);

} // namespace
