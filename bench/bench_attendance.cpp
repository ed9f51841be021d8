// summarizeByShift over a terminal's worth of scans, and the dashboard figures as the dashboard
// computes them on every rebuild (5,000 events, 3,000 people).

#include "app/shifts/analytics.h"
#include "app/platform/preferences_store.h"
#include "app/shifts/shift_attendance.h"
#include "app/shifts/shift_book.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kPeople = 3000;
const QDate kToday(2025, 3, 19);

// A book with a day shift as the default and a night shift worked by every third person.
std::unique_ptr<ShiftBook> makeBook()
{
    auto book = std::make_unique<ShiftBook>(
        QStringLiteral("bench"), LocalShiftRepository(std::make_shared<MemoryPreferences>()));
    Shift day;
    day.id = QStringLiteral("day");
    day.start = 540;
    day.end = 1020;
    Shift night = day;
    night.id = QStringLiteral("night");
    night.start = 1320;
    night.end = 360;
    night.days = {1, 2, 3, 4, 5, 6, 7};
    // The in-memory store answers at once, so these tasks have finished when they return.
    (void)book->ensureLoaded();
    (void)book->replaceWith(ShiftData{{day, night}, day.id, {}});
    QStringList nightPeople;
    for (int p = 0; p < kPeople; p += 3)
        nightPeople << QString::number(1000 + p);
    (void)book->assign(nightPeople, night.id);
    return book;
}

// About `count` scans, newest first: every person scans four times on each day, a night worker
// around 22:00 and 06:00, a day worker around 09:00 and 17:00; every 40th scan is rejected.
std::vector<AccessEvent> makeEvents(int count)
{
    std::vector<AccessEvent> events;
    events.reserve(size_t(count));
    const int days = std::max(1, count / (kPeople * 4));
    for (int d = 0; d < days && int(events.size()) < count; ++d) {
        const QDate date = kToday.addDays(-d);
        for (int p = 0; p < kPeople && int(events.size()) < count; ++p) {
            const bool night = p % 3 == 0;
            const QString emp = QString::number(1000 + p);
            const QString name = QStringLiteral("Person ") + emp;
            const int base = night ? 1320 - 10 : 540 - 10;
            for (int k = 3; k >= 0; --k) {
                const int minute = base + k * (night ? 165 : 160) + (p * 7 + d) % 25;
                const QDateTime time(date.addDays(minute / 1440),
                                     QTime((minute % 1440) / 60, minute % 60, p % 60));
                const int minor = events.size() % 40 == 0 ? 76 : 75;
                events.push_back(AccessEvent{emp, name, time, 5, minor});
            }
        }
    }
    return events;
}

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
    Overview overview;
    overview.days = 7;
    overview.events = makeEvents(5000);
    for (int p = 0; p < kPeople; ++p) {
        PersonRecord person;
        person.employeeNo = QString::number(1000 + p);
        person.name = QStringLiteral("Person ") + person.employeeNo;
        person.numOfFace = p % 2;
        person.endTime = QDateTime(kToday.addDays(p % 60), QTime(23, 59));
        overview.users.push_back(person);
        overview.cardCounts[person.employeeNo] = p % 3;
    }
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
