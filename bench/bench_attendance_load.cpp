// The Attendance page loading a new period from a terminal that holds 100,000 scans in it, the
// terminal a process of its own: the time until the tables show, and the longest stop of the
// event loop meanwhile (target: 50 ms or less, so that the window answers while it loads).

#include "app/pages/attendance/attendance_page.h"
#include "bench/loop_watch.h"
#include "bench/terminal_session.h"
#include "tests/support/run_task.h"
#include "tools/terminal-sim/scale_seed.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int scans = 100'000;
constexpr int thisMonth = 3; // the page's preset

void BM_AttendancePeriodLoad(benchmark::State& state)
{
    // Every scan falls in this month, up to today.
    const QDate today = QDate::currentDate();
    QTemporaryDir dir;
    const QString seedPath = dir.filePath(QStringLiteral("seed.json"));
    QFile seed(seedPath);
    if (!seed.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot write the seed");
        return;
    }
    seed.write(QByteArray::fromStdString(
        scaleSeed({.people = 1000, .events = scans, .lastDay = today, .days = today.day()}).dump()));
    seed.close();
    TerminalSession terminal({QStringLiteral("--seed"), seedPath});

    for (auto _ : state) {
        AttendancePageModel page;
        page.setController(&terminal.session());
        LoopWatch watch;
        QElapsedTimer clock;
        clock.start();
        page.choosePreset(thisMonth);
        if (!testing_support::waitUntil([&] { return page.loaded() && !page.loading(); },
                                        std::chrono::minutes(2)))
            state.SkipWithError("the period did not load");
        state.counters["load_ms"] = double(clock.nsecsElapsed()) / 1e6;
        state.counters["loop_stop_ms"] = watch.longestMs();
        state.counters["loop_stop_target_ms"] = 50;
        state.counters["scans_shown"] = double(page.scans()->rowCount());
        state.counters["scans_held"] = scans;
    }
}
BENCHMARK(BM_AttendancePeriodLoad)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
