// A search of one /24 in a network of namespaces with two terminals among its 254 addresses,
// beside nmap probing the same two ports of the same addresses.

#include "app/isapi/discovery_service.h"
#include "tests/isapi/namespace_network.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace {

// The process's own network namespace and the computer's, entered around each search so that
// the search sees only the test network.
class Inside {
public:
    explicit Inside(const QString& ns)
        : _home(open("/proc/self/ns/net", O_RDONLY)),
          _target(open(("/var/run/netns/" + ns.toStdString()).c_str(), O_RDONLY))
    {
    }
    ~Inside()
    {
        close(_home);
        close(_target);
    }
    bool enter() const { return setns(_target, CLONE_NEWNET) == 0; }
    void leave() const { setns(_home, CLONE_NEWNET); }

private:
    int _home;
    int _target;
};

// Each iteration enters the computer's namespace, runs one discovery pinned to the computer's
// address and waits for it to finish, then leaves and, when nmap is installed, times nmap over the
// same ports and addresses.
void BM_DiscoverOneSlash24(benchmark::State& state)
{
    if (const auto reason = NamespaceNetwork::unavailable()) {
        state.SkipWithError(reason->toStdString().c_str());
        return;
    }
    NamespaceNetwork net;
    QTemporaryDir dir;
    QFile password(dir.filePath(QStringLiteral("password")));
    password.open(QIODevice::WriteOnly);
    password.write("Bench-Pass1");
    password.close();
    for (int n : {57, 190}) {
        net.start(net.addTerminal(n), QStringLiteral(VANTIRO_TERMINAL_PATH),
                  {QStringLiteral("--listen"), NamespaceNetwork::address(n) + QStringLiteral(":80"),
                   QStringLiteral("--allow-remote"), QStringLiteral("--password-file"),
                   password.fileName()},
                  QStringLiteral("listening on"));
    }
    // Checked once, before any iteration, so every run either compares against nmap or none does.
    const bool haveNmap = !QStandardPaths::findExecutable(QStringLiteral("nmap")).isEmpty();
    // Built after the test network exists, because it opens the computer's namespace file at
    // construction.
    Inside inside(net.computer());
    double first = 0, scan = 0, search = 0, nmap = 0;
    int found = 0;
    for (auto _ : state) {
        // If this fails, the benchmark stops before any discovery runs outside the test network.
        if (!inside.enter()) {
            state.SkipWithError("cannot enter the computer's namespace");
            return;
        }
        DiscoveryService::Options options;
        options.scope = NetworkScope::pinned(QString::fromLatin1(NamespaceNetwork::computerAddress));
        DiscoveryService discovery(options);
        QElapsedTimer clock;
        // Both stay at -1 when no device is found or no progress reaches its total, and that -1 is
        // then added into the sums below.
        double firstAt = -1, scanAt = -1;
        QEventLoop loop;
        QObject::connect(&discovery, &DiscoveryService::found, [&](const DiscoveredDevice&) {
            ++found;
            // Only the first device found sets the time; later ones only add to the count.
            if (firstAt < 0)
                firstAt = clock.nsecsElapsed() / 1e9;
        });
        QObject::connect(&discovery, &DiscoveryService::progress, [&](int probed, int total) {
            if (probed == total)
                scanAt = clock.nsecsElapsed() / 1e9;
        });
        QObject::connect(&discovery, &DiscoveryService::finished, &loop, &QEventLoop::quit);
        // The loop quits on whichever comes first: the finished signal or 60 seconds.
        QTimer::singleShot(std::chrono::seconds(60), &loop, &QEventLoop::quit);
        clock.start();
        discovery.discover();
        loop.exec();
        // Read before leaving the namespace, so the search time excludes the namespace switch.
        const double searchAt = clock.nsecsElapsed() / 1e9;
        // nmap is then launched through the test network rather than from this namespace.
        inside.leave();
        // With manual time, only the search counts as the iteration's time; the nmap run is left
        // out.
        state.SetIterationTime(searchAt);
        first += firstAt;
        scan += scanAt;
        search += searchAt;
        if (haveNmap) {
            QElapsedTimer nmapClock;
            nmapClock.start();
            net.run(net.computer(), QStringLiteral("nmap"),
                    {QStringLiteral("-n"), QStringLiteral("-Pn"), QStringLiteral("-p80,443"),
                     QStringLiteral("10.77.0.2-254")});
            nmap += nmapClock.nsecsElapsed() / 1e9;
        }
    }
    // Every counter is a mean per run, so with three iterations each sum is divided by 3.
    const double runs = double(state.iterations());
    state.counters["first_terminal_s"] = first / runs;
    state.counters["scan_s"] = scan / runs;
    state.counters["search_s"] = search / runs; // the multicast part alone takes six seconds
    // If both terminals are found in every run, this is 2.
    state.counters["terminals"] = found / runs;
    if (haveNmap) {
        state.counters["nmap_s"] = nmap / runs;
        // The sums cover the same runs, so this ratio of sums equals the ratio of the means.
        state.counters["scan_per_nmap"] = scan / nmap; // target: at most 1.5
    } else {
        state.SetLabel("nmap not installed: no comparison");
    }
}

} // namespace

BENCHMARK(BM_DiscoverOneSlash24)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);
