// The app following a terminal's events with the Dashboard on show: the demo terminal runs as a
// process of its own, so that what is measured here is the app's work alone.
// - Idle: a live terminal where nobody scans. Reported: the app's CPU as a share of one core
//   (target: under 1 %).
// - Busy: 100 scans a second, for a minute after the Dashboard has reached its cap of events.
//   Reported: the longest stop of the event loop over the whole run (target: under 50 ms), the
//   app's CPU, the scans that reached the page, and how resident memory moved over the minute
//   (target: flat, the page holding no more than a load would).

#include "app/pages/dashboard/dashboard_page.h"
#include "bench/loop_watch.h"
#include "bench/process_memory.h"
#include "bench/terminal_session.h"
#include "tests/support/run_task.h"

#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include <sys/resource.h>

using namespace std::chrono_literals;

namespace {

// User and system time of this process, in seconds.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Lets the event loop run, sleeping while it has nothing to do.
void runFor(std::chrono::milliseconds duration)
{
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

// The app's share of one core over `duration`, in percent.
double cpuPercentOver(std::chrono::milliseconds duration)
{
    const double before = cpuSeconds();
    runFor(duration);
    return (cpuSeconds() - before) * 100.0 / (double(duration.count()) / 1000.0);
}

// A session connected to a demo terminal, following its events, with the Dashboard loaded.
class FollowingApp {
public:
    explicit FollowingApp(QStringList terminalArgs)
        : _terminal(QStringList{QStringLiteral("--demo")} + terminalArgs)
    {
        DeviceSession& session = _terminal.session();
        session.live()->setEnabled(true);
        QObject::connect(session.live(), &LiveEvents::arrived, &session,
                         [this](const std::vector<AccessEvent>& events) { _arrived += qint64(events.size()); });
        _page.setController(&session);
        testing_support::runTask(_page.reload(), 60s);
    }

    bool ready()
    {
        return _page.hasData() && testing_support::waitUntil([this] {
                   return _terminal.session().live()->state() == LiveEvents::Live;
               }, 30s);
    }
    qint64 arrived() const { return _arrived; }
    DashboardPageModel& page() { return _page; }

private:
    TerminalSession _terminal;
    DashboardPageModel _page;
    qint64 _arrived = 0;
};

void BM_LiveIdle(benchmark::State& state)
{
    for (auto _ : state) {
        FollowingApp app({});
        if (!app.ready()) {
            state.SkipWithError("the app did not go live");
            return;
        }
        runFor(2s); // what connecting left to settle
        state.counters["cpu_pct"] = cpuPercentOver(20s);
        state.counters["cpu_target_pct"] = 1;
    }
}
BENCHMARK(BM_LiveIdle)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_LiveHundredScansASecond(benchmark::State& state)
{
    for (auto _ : state) {
        FollowingApp app({QStringLiteral("--scan-every"), QStringLiteral("0.01")});
        if (!app.ready()) {
            state.SkipWithError("the app did not go live");
            return;
        }
        LoopWatch watch;
        // Enough scans for the page to reach the cap a load keeps.
        runFor(std::chrono::milliseconds(DashboardPageModel::eventCap * 10));
        const qint64 arrivedBefore = app.arrived();
        const qint64 memoryBefore = residentKiB();
        const double cpu = cpuPercentOver(30s);
        const qint64 memoryHalfway = residentKiB();
        runFor(30s);
        state.counters["scans_per_s"] = double(app.arrived() - arrivedBefore) / 60.0;
        state.counters["loop_stop_ms"] = watch.longestMs();
        state.counters["loop_stop_target_ms"] = 50;
        state.counters["cpu_pct"] = cpu;
        state.counters["rss_minute_MiB"] = double(residentKiB() - memoryBefore) / 1024.0;
        state.counters["rss_last_half_MiB"] = double(residentKiB() - memoryHalfway) / 1024.0;
        if (!app.page().hasData() || app.arrived() == arrivedBefore)
            state.SkipWithError("no scans reached the page");
    }
}
BENCHMARK(BM_LiveHundredScansASecond)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
