// Starting the desktop program until it has drawn its first frame, beside a bare Qt Quick
// Controls window that shows one rectangle, under the same platform and in the same run (five
// starts each, alternating): the median time (target: at most 1.2 times the bare window's) and
// the median peak memory (target: at most 10 MiB above the bare window's). The program starts
// with an empty home folder, as on a first start.

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

namespace {

constexpr int starts = 5;

struct Start {
    double ms = 0;
    double peakMiB = 0;
};

// Runs `program` to its end; its time from start to end and its peak resident memory.
Start startOnce(const std::string& program, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment)
{
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return {};
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return {double(clock.nsecsElapsed()) / 1e6, double(usage.ru_maxrss) / 1024.0};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_StartupAgainstBareWindow(benchmark::State& state)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    // A first start looks for terminals: on loopback only, whatever the caller's environment.
    if (!env.contains(QStringLiteral("VANTIRO_NETWORKS")))
        env.insert(QStringLiteral("VANTIRO_NETWORKS"), QStringLiteral("127.0.0.0/24"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")) && !env.contains(QStringLiteral("DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    std::vector<std::string> environment;
    for (const QString& entry : env.toStringList())
        environment.push_back(entry.toStdString());

    for (auto _ : state) {
        std::vector<double> appMs, appMiB, bareMs, bareMiB;
        for (int i = 0; i < starts; ++i) {
            const Start bare = startOnce(VANTIRO_BARE_WINDOW_PATH, {}, environment);
            const Start app = startOnce(VANTIRO_APP_PATH, {"--exit-after-first-frame"}, environment);
            if (bare.ms == 0 || app.ms == 0) {
                state.SkipWithError("a program did not start and end cleanly");
                return;
            }
            bareMs.push_back(bare.ms);
            bareMiB.push_back(bare.peakMiB);
            appMs.push_back(app.ms);
            appMiB.push_back(app.peakMiB);
        }
        state.counters["app_ms"] = median(appMs);
        state.counters["bare_ms"] = median(bareMs);
        state.counters["time_ratio"] = median(appMs) / median(bareMs);
        state.counters["time_ratio_target"] = 1.2;
        state.counters["app_MiB"] = median(appMiB);
        state.counters["above_bare_MiB"] = median(appMiB) - median(bareMiB);
        state.counters["above_bare_target_MiB"] = 10;
    }
}
BENCHMARK(BM_StartupAgainstBareWindow)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
