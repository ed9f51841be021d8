// The cost of the Digest login on the hot path: sequential deviceInfo calls through
// IsapiService against the simulated terminal on loopback, beside plain keep-alive GETs of the
// same path from an open terminal, in the same run. The floor is measured over the client's own
// connection type, so that the ratio isolates the login; Qt's HTTP client is measured beside it
// for reference. Once the first call has fetched the challenge, every call should cost one
// exchange: 10,000 calls, exactly one 401.

#include "app/isapi/isapi_service.h"
#include "app/platform/app_services.h"
#include "bench/plain_gets.h"
#include "tests/support/run_task.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QNetworkAccessManager>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kRounds = 5;
constexpr int kCallsPerRound = 2000; // 10,000 authenticated calls in all
constexpr std::chrono::seconds kBudget{120};

QCoro::Task<int> authenticatedCalls(std::shared_ptr<IsapiService> service, int count,
                                    QDeadlineTimer deadline)
{
    int done = 0;
    for (; done < count && !deadline.hasExpired(); ++done)
        co_await service->deviceInfo();
    co_return done;
}

void DeviceInfoAgainstPlainGets(benchmark::State& state)
{
    SimSettings secured;
    secured.password = QStringLiteral("bench-Pass1");
    TerminalSimulator digest(secured);
    digest.start();
    SimSettings open;
    open.open = true;
    TerminalSimulator plain(open);
    plain.start();

    DeviceConfig config;
    config.id = QStringLiteral("bench");
    config.host = QStringLiteral("127.0.0.1");
    config.port = digest.port();
    config.password = secured.password;
    auto service = std::make_shared<IsapiService>(config, AppServices::instance());
    auto http = std::make_shared<QNetworkAccessManager>();
    const QUrl plainUrl(QStringLiteral("http://127.0.0.1:") + QString::number(plain.port()) +
                        QStringLiteral("/ISAPI/System/deviceInfo"));

    for (auto _ : state) {
        const QDeadlineTimer deadline(kBudget);
        qint64 authNs = 0;
        qint64 plainNs = 0;
        qint64 qtNs = 0;
        int authDone = 0;
        int plainDone = 0;
        int qtDone = 0;
        // Alternating rounds, so that both sides see the same machine load.
        for (int round = 0; round < kRounds && !deadline.hasExpired(); ++round) {
            QElapsedTimer clock;
            clock.start();
            authDone += testing_support::runTask(
                authenticatedCalls(service, kCallsPerRound, deadline), kBudget);
            authNs += clock.nsecsElapsed();
            clock.restart();
            plainDone += testing_support::runTask(
                plainConnectionGets(plainUrl, kCallsPerRound, deadline), kBudget);
            plainNs += clock.nsecsElapsed();
            clock.restart();
            qtDone += testing_support::runTask(
                plainGets(http, plainUrl, kCallsPerRound, deadline), kBudget);
            qtNs += clock.nsecsElapsed();
        }
        const double authRate = authDone / (double(authNs) / 1e9);
        const double plainRate = plainDone / (double(plainNs) / 1e9);
        const double qtRate = qtDone / (double(qtNs) / 1e9);
        state.counters["auth_req_per_s"] = authRate;
        state.counters["plain_req_per_s"] = plainRate;
        state.counters["auth_vs_plain"] = authRate / plainRate;
        state.counters["qt_plain_req_per_s"] = qtRate;
        state.counters["auth_vs_qt_plain"] = authRate / qtRate;
        state.counters["auth_calls"] = authDone;
        state.counters["challenges_401"] = digest.challengesSent();
        std::printf("%d authenticated deviceInfo calls: %.0f/s; plain GETs on the same connection "
                    "type: %.0f/s (ratio %.2f); through Qt's HTTP client: %.0f/s (ratio %.2f); "
                    "401 answers: %d\n",
                    authDone, authRate, plainRate, authRate / plainRate, qtRate,
                    authRate / qtRate, digest.challengesSent());
        if (authDone != kRounds * kCallsPerRound)
            state.SkipWithError("the time budget ran out before 10,000 calls");
        else if (digest.challengesSent() != 1)
            state.SkipWithError("10,000 authenticated calls cost more than one 401");
    }
}

BENCHMARK(DeviceInfoAgainstPlainGets)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
