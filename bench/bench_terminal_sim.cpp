// The simulated terminal at the size of a large site: 50,000 people (half with a card) and
// 500,000 events. Loading the seed file should take under 5 s, and every answer should cost
// what its page holds, not what the terminal holds, so that the simulator is never what a
// benchmark or a demo of the client measures. The answers are timed by calling the simulator's
// handlers directly (its own share alone); the dashboard's reads are also timed end to end
// through the client on loopback.

#include "app/isapi/isapi_service.h"
#include "tests/support/run_task.h"
#include "tools/terminal-sim/scale_seed.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

using Json = nlohmann::ordered_json;

const ScaleSeedSize kSize; // 50,000 people, 500,000 events over the 30 days to 2025-03-31
constexpr qint64 kPage = 30;
constexpr std::chrono::seconds kBudget{300};

qint64 statusKiB(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toLongLong();
    return 0;
}

// Starts a new peak of resident memory from what is resident now.
void resetPeak()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double msSince(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

QByteArray seedText()
{
    static const QByteArray text = QByteArray::fromStdString(scaleSeed(kSize).dump());
    return text;
}

std::unique_ptr<TerminalSimulator> openTerminal()
{
    SimSettings settings;
    settings.open = true;
    return std::make_unique<TerminalSimulator>(settings);
}

// What the vantiro-terminal executable does with a seed file.
void load(TerminalSimulator& terminal, const QByteArray& text)
{
    terminal.seed(Json::parse(text.constBegin(), text.constEnd()));
}

SimResponse search(TerminalSimulator& terminal, const char* path, const char* condKey,
                   const Json& cond)
{
    return terminal.answerNow("POST", QString::fromLatin1(path),
                              QByteArray::fromStdString(Json{{condKey, cond}}.dump()));
}

bool morePages(const SimResponse& answer)
{
    return answer.body.left(400).contains("\"MORE\"");
}

// Pages through a search as a client does; the number of pages read.
qint64 readAll(TerminalSimulator& terminal, const char* path, const char* condKey, Json cond)
{
    qint64 pages = 0;
    for (qint64 position = 0;; position += kPage) {
        cond["searchResultPosition"] = position;
        cond["maxResults"] = kPage;
        const SimResponse answer = search(terminal, path, condKey, cond);
        ++pages;
        if (answer.status != 200 || !morePages(answer))
            return pages;
    }
}

Json eventCond(const char* searchId, const QDate& from, const QDate& to)
{
    return {{"searchID", searchId},
            {"major", 0},
            {"minor", 0},
            {"startTime", from.toString(Qt::ISODate).toStdString() + "T00:00:00+01:00"},
            {"endTime", to.toString(Qt::ISODate).toStdString() + "T23:59:59+01:00"}};
}

void report(benchmark::State& state, const char* what, double ms, const char* detail)
{
    state.counters[std::string(what) + "_ms"] = ms;
    std::printf("  %-34s %9.1f ms  %s\n", what, ms, detail);
}

void SimulatorSeedLoad(benchmark::State& state)
{
    const QByteArray text = seedText();
    for (auto _ : state) {
        auto terminal = openTerminal();
        resetPeak();
        const qint64 before = statusKiB("VmRSS:");
        QElapsedTimer clock;
        clock.start();
        load(*terminal, text);
        const double ms = msSince(clock);
        const qint64 peak = statusKiB("VmHWM:") - before;
        malloc_trim(0);
        const qint64 kept = statusKiB("VmRSS:") - before;
        state.counters["load_ms"] = ms;
        state.counters["load_peak_growth_MiB"] = double(peak) / 1024.0;
        state.counters["kept_MiB"] = double(kept) / 1024.0;
        std::printf("seed of %d people and %d events (%.0f MiB of JSON) loaded in %.0f ms%s; "
                    "peak memory +%.0f MiB while loading, +%.0f MiB kept\n",
                    kSize.people, kSize.events, double(text.size()) / 1048576.0, ms,
                    ms > 5000 ? " (above the 5 s target)" : "", double(peak) / 1024.0,
                    double(kept) / 1024.0);
    }
}

BENCHMARK(SimulatorSeedLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

void SimulatorAnswers(benchmark::State& state)
{
    auto terminal = openTerminal();
    load(*terminal, seedText());
    const auto timed = [](const std::function<void()>& work) {
        QElapsedTimer clock;
        clock.start();
        work();
        return msSince(clock);
    };
    for (auto _ : state) {
        std::printf("answers of the simulator alone at %d people and %d events:\n", kSize.people,
                    kSize.events);
        qint64 pages = 0;
        double ms = timed([&] {
            pages = readAll(*terminal, "/ISAPI/AccessControl/UserInfo/Search",
                            "UserInfoSearchCond", {{"searchID", "1"}});
        });
        report(state, "people_with_counts", ms, (std::to_string(pages) + " pages").c_str());

        ms = timed([&] {
            pages = readAll(*terminal, "/ISAPI/AccessControl/CardInfo/Search",
                            "CardInfoSearchCond", {{"searchID", "1"}});
        });
        report(state, "cards", ms, (std::to_string(pages) + " pages").c_str());

        ms = timed([&] {
            for (int i = 1; i <= 1000; ++i) {
                const Json wanted = Json::array({{{"employeeNo", std::to_string(i * 37)}}});
                search(*terminal, "/ISAPI/AccessControl/CardInfo/Search", "CardInfoSearchCond",
                    {{"searchID", "1"}, {"maxResults", kPage}, {"EmployeeNoList", wanted}});
                search(*terminal, "/ISAPI/AccessControl/UserInfo/Search", "UserInfoSearchCond",
                    {{"searchID", "1"}, {"maxResults", kPage}, {"EmployeeNoList", wanted}});
            }
        });
        report(state, "one_person_1000_times", ms, "a person and their cards, 1000 people");

        const QDate last = kSize.lastDay;
        ms = timed([&] {
            pages = readAll(*terminal, "/ISAPI/AccessControl/AcsEvent", "AcsEventCond",
                            eventCond("day", last, last));
        });
        report(state, "events_of_a_day", ms, (std::to_string(pages) + " pages").c_str());

        ms = timed([&] {
            pages = readAll(*terminal, "/ISAPI/AccessControl/AcsEvent", "AcsEventCond",
                            eventCond("all", last.addDays(-kSize.days), last));
        });
        report(state, "events_all", ms, (std::to_string(pages) + " pages").c_str());

        ms = timed([&] {
            for (int i = 0; i < 100; ++i) {
                Json cond = eventCond(std::to_string(i).c_str(), last.addDays(-kSize.days), last);
                cond["searchResultPosition"] = kSize.events - kPage - i;
                cond["maxResults"] = kPage;
                search(*terminal, "/ISAPI/AccessControl/AcsEvent", "AcsEventCond", cond);
            }
        });
        report(state, "events_last_page_100_searches", ms,
               "100 new searches over all events, each asking the last page");

        ms = timed([&] {
            for (int i = 1; i <= 100; ++i) {
                Json cond = eventCond(std::to_string(i).c_str(), last.addDays(-6), last);
                cond["employeeNoString"] = std::to_string(i * 401);
                pages = readAll(*terminal, "/ISAPI/AccessControl/AcsEvent", "AcsEventCond", cond);
            }
        });
        report(state, "events_of_a_person_100_searches", ms, "a week's events of 100 people");

        ms = timed([&] {
            for (int i = 0; i < 100; ++i)
                search(*terminal, "/ISAPI/AccessControl/AcsEventTotalNum", "AcsEventTotalNumCond",
                       eventCond("total", last, last));
        });
        report(state, "event_total_100_times", ms, "AcsEventTotalNum");
    }
}

BENCHMARK(SimulatorAnswers)->Iterations(1)->Unit(benchmark::kMillisecond);

// What the dashboard reads, through the client on loopback: everyone with their counts, every
// card, the capacity figures and the newest events of the last 30 days.
void DashboardReadsThroughClient(benchmark::State& state)
{
    auto terminal = openTerminal();
    load(*terminal, seedText());
    terminal->start();
    DeviceConfig config;
    config.id = QStringLiteral("bench");
    config.host = QStringLiteral("127.0.0.1");
    config.port = terminal->port();
    for (auto _ : state) {
        IsapiService service(config);
        QElapsedTimer clock;
        clock.start();
        const auto users = testing_support::runTask(service.allUsers(), kBudget);
        const double usersMs = msSince(clock);
        clock.restart();
        const auto cards = testing_support::runTask(service.cardCounts(), kBudget);
        const double cardsMs = msSince(clock);
        clock.restart();
        testing_support::runTask(service.capacity(), kBudget);
        const auto events = testing_support::runTask(
            service.fetchEvents(kSize.lastDay.addDays(-29), kSize.lastDay, 5000), kBudget);
        const double restMs = msSince(clock);
        state.counters["dashboard_ms"] = usersMs + cardsMs + restMs;
        std::printf("dashboard reads through the client: %.0f ms (%zu people %.0f ms, cards of "
                    "%zu people %.0f ms, capacity and %zu events %.0f ms)\n",
                    usersMs + cardsMs + restMs, users.size(), usersMs, cards.size(), cardsMs,
                    events.events.size(), restMs);
    }
}

BENCHMARK(DashboardReadsThroughClient)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
