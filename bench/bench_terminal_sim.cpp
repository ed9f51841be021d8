// The simulated terminal at the size of a large site: 50,000 people (half with a card) and
// 500,000 events. Loading the seed file should take under 5 s, and every answer should cost
// what its page holds, not what the terminal holds, so that the simulator is never what a
// benchmark or a demo of the client measures. The answers are timed by calling the simulator's
// handlers directly (its own share alone); the dashboard's reads are also timed end to end
// through the client on loopback.

#include "app/isapi/isapi_service.h"
#include "app/platform/app_services.h"
#include "bench/process_memory.h"
#include "tests/support/run_task.h"
#include "tools/terminal-sim/scale_seed.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

namespace {

using Json = nlohmann::ordered_json;

// The seed's dimensions, used both to build the seed and to derive the date ranges and positions
// of the searches below; it is default-constructed, so it has the sizes the seed builder defaults
// to.
const ScaleSeedSize kSize; // 50,000 people, 500,000 events over the 30 days to 2025-03-31
// The maxResults of every page a search asks for, and the step by which readAll advances
// searchResultPosition.
constexpr qint64 kPage = 30;
// The limit passed to runTask for each read through the client.
constexpr std::chrono::seconds kBudget{300};

// Wall-clock and processor time: on a shared machine the wall clock also counts waiting for a
// core, so both are printed.
class Stopwatch {
public:
    // Starts both clocks on construction, so a const Stopwatch declared just before the work times
    // exactly that work.
    Stopwatch() { restart(); }
    // Resets the wall clock and the processor baseline together, so the two readings always cover
    // the same stretch.
    void restart()
    {
        _wall.start();
        _cpuStart = cpuMs();
    }
    double wallMs() const { return double(_wall.nsecsElapsed()) / 1e6; }
    // CLOCK_PROCESS_CPUTIME_ID counts every thread of the process, so through the client this sums
    // the simulator's and the client's work.
    double cpuMsSince() const { return cpuMs() - _cpuStart; }

private:
    static double cpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        // Seconds and nanoseconds to milliseconds: 2 s and 500,000,000 ns give 2500 ms.
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }
    QElapsedTimer _wall;
    double _cpuStart = 0;
};

QByteArray seedText()
{
    // The function-local static builds and dumps the seed once per run; every later call returns a
    // QByteArray that shares the same data.
    static const QByteArray text = QByteArray::fromStdString(scaleSeed(kSize).dump());
    return text;
}

// Each benchmark gets its own terminal, freed when the pointer goes out of scope.
std::unique_ptr<TerminalSimulator> openTerminal()
{
    SimSettings settings;
    settings.open = true;
    return std::make_unique<TerminalSimulator>(settings);
}

// What the vantiro-terminal executable does with a seed file.
void load(TerminalSimulator& terminal, const QByteArray& text)
{
    // The whole text is parsed into an ordered tree before seeding, so the load's time and peak
    // memory include the parse.
    terminal.seed(Json::parse(text.constBegin(), text.constEnd()));
}

SimResponse search(TerminalSimulator& terminal, const char* path, const char* condKey,
                   const Json& cond)
{
    // Calls the simulator's handler directly, with no socket, after wrapping the condition as the
    // single key condKey, e.g. {"UserInfoSearchCond": {...}}.
    return terminal.answerNow("POST", QString::fromLatin1(path),
                              QByteArray::fromStdString(Json{{condKey, cond}}.dump()));
}

bool morePages(const SimResponse& answer)
{
    // Only the first 400 bytes are scanned, so the check costs the same on a large page; a quoted
    // MORE that appears later in the body is not seen.
    return answer.body.left(400).contains("\"MORE\"");
}

// Pages through a search as a client does; the number of pages read.
qint64 readAll(TerminalSimulator& terminal, const char* path, const char* condKey, Json cond)
{
    qint64 pages = 0;
    // No end condition here: the loop leaves only through the return below.
    for (qint64 position = 0;; position += kPage) {
        // Overwrites any position or size the caller put in cond, so every read starts at 0 and
        // moves in steps of kPage: 0, 30, 60 and so on.
        cond["searchResultPosition"] = position;
        cond["maxResults"] = kPage;
        const SimResponse answer = search(terminal, path, condKey, cond);
        // The page that ends the search is counted too: if the third answer carries no MORE, the
        // result is 3.
        ++pages;
        if (answer.status != 200 || !morePages(answer))
            return pages;
    }
}

Json eventCond(const char* searchId, const QDate& from, const QDate& to)
{
    // The range runs from midnight of `from` to the last second of `to` at +01:00; when both dates
    // are the same, it covers one day.
    return {{"searchID", searchId},
            {"major", 0},
            {"minor", 0},
            {"startTime", from.toString(Qt::ISODate).toStdString() + "T00:00:00+01:00"},
            {"endTime", to.toString(Qt::ISODate).toStdString() + "T23:59:59+01:00"}};
}

void report(benchmark::State& state, const char* what, const Stopwatch& watch,
            const std::string& detail)
{
    state.counters[std::string(what) + "_ms"] = watch.wallMs();
    state.counters[std::string(what) + "_cpu_ms"] = watch.cpuMsSince();
    std::printf("  %-32s %9.1f ms (processor %9.1f ms)  %s\n", what, watch.wallMs(),
                watch.cpuMsSince(), detail.c_str());
}

void SimulatorSeedLoad(benchmark::State& state)
{
    const QByteArray text = seedText();
    for (auto _ : state) {
        auto terminal = openTerminal();
        // The value returned here is the baseline from which both the peak growth and the memory
        // kept are measured.
        const qint64 before = resetPeakKiB();
        // Declared after the terminal is made and the baseline is taken, so only load is timed.
        const Stopwatch watch;
        load(*terminal, text);
        const double ms = watch.wallMs();
        const double cpuMs = watch.cpuMsSince();
        const qint64 peak = peakResidentKiB() - before;
        // Gives memory that glibc has freed back to the system, so the resident size below counts
        // what the seeded terminal still holds rather than the parse's freed buffers.
        malloc_trim(0);
        const qint64 kept = residentKiB() - before;
        state.counters["load_ms"] = ms;
        state.counters["load_cpu_ms"] = cpuMs;
        state.counters["load_peak_growth_MiB"] = double(peak) / 1024.0;
        state.counters["kept_MiB"] = double(kept) / 1024.0;
        std::printf("seed of %d people and %d events (%.0f MiB of JSON) loaded in %.0f ms (processor %.0f ms)%s; "
                    "peak memory +%.0f MiB while loading, +%.0f MiB kept\n",
                    kSize.people, kSize.events, double(text.size()) / 1048576.0, ms, cpuMs,
                    ms > 5000 ? " (above the 5 s target)" : "", double(peak) / 1024.0,
                    double(kept) / 1024.0);
    }
}

BENCHMARK(SimulatorSeedLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

// One answer (or a run of them) timed; `work` says what was read.
struct TimedAnswer {
    const char* name;
    std::function<std::string(TerminalSimulator&)> work;
};

std::vector<TimedAnswer> answers()
{
    const QDate last = kSize.lastDay;
    // An inclusive range of kSize.days days ending on last: with 30 days, first is 29 days before
    // last.
    const QDate first = last.addDays(1 - kSize.days);
    const auto pages = [](qint64 count) { return std::to_string(count) + " pages"; };
    return {
        {"people_with_counts",
         [=](TerminalSimulator& t) {
             return pages(readAll(t, "/ISAPI/AccessControl/UserInfo/Search",
                                  "UserInfoSearchCond", {{"searchID", "1"}}));
         }},
        {"cards",
         [=](TerminalSimulator& t) {
             return pages(readAll(t, "/ISAPI/AccessControl/CardInfo/Search",
                                  "CardInfoSearchCond", {{"searchID", "1"}}));
         }},
        {"one_person_1000_times",
         [](TerminalSimulator& t) {
             for (int i = 1; i <= 1000; ++i) {
                 const Json cond = {{"searchID", "1"},
                                    {"maxResults", kPage},
                                    {"EmployeeNoList", {{{"employeeNo", std::to_string(i * 37)}}}}};
                 // Each person is looked up twice, once in cards and once in users, with the same
                 // condition object.
                 search(t, "/ISAPI/AccessControl/CardInfo/Search", "CardInfoSearchCond", cond);
                 search(t, "/ISAPI/AccessControl/UserInfo/Search", "UserInfoSearchCond", cond);
             }
             return std::string("a person and their cards, for 1000 people");
         }},
        {"events_of_a_day",
         [=](TerminalSimulator& t) {
             return pages(readAll(t, "/ISAPI/AccessControl/AcsEvent", "AcsEventCond",
                                  eventCond("day", last, last)));
         }},
        {"events_all",
         [=](TerminalSimulator& t) {
             return pages(readAll(t, "/ISAPI/AccessControl/AcsEvent", "AcsEventCond",
                                  eventCond("all", first, last)));
         }},
        {"events_last_page_100_times",
         [=](TerminalSimulator& t) {
             for (int i = 0; i < 100; ++i) {
                 // A distinct searchID on each pass.
                 Json cond = eventCond(std::to_string(i).c_str(), first, last);
                 // For i = 0 this is the last 30 events; each pass starts one record earlier.
                 cond["searchResultPosition"] = kSize.events - kPage - i;
                 cond["maxResults"] = kPage;
                 search(t, "/ISAPI/AccessControl/AcsEvent", "AcsEventCond", cond);
             }
             return std::string("100 new searches of all events, each for its last page");
         }},
        {"events_of_a_person_100_times",
         [=](TerminalSimulator& t) {
             for (int i = 1; i <= 100; ++i) {
                 Json cond = eventCond(std::to_string(i).c_str(), last.addDays(-6), last);
                 // i * 401 runs from 401 to 40,100; each person's week is paged to its end by
                 // readAll.
                 cond["employeeNoString"] = std::to_string(i * 401);
                 readAll(t, "/ISAPI/AccessControl/AcsEvent", "AcsEventCond", cond);
             }
             return std::string("a week of one person's events, for 100 people");
         }},
        {"event_total_100_times",
         [=](TerminalSimulator& t) {
             // The same condition, with searchID "total", is sent on all 100 passes.
             for (int i = 0; i < 100; ++i)
                 search(t, "/ISAPI/AccessControl/AcsEventTotalNum", "AcsEventTotalNumCond",
                        eventCond("total", first, last));
             return std::string("AcsEventTotalNum");
         }},
    };
}

void SimulatorAnswers(benchmark::State& state)
{
    auto terminal = openTerminal();
    // Seeding happens before the timed loop, so no answer's time includes the load.
    load(*terminal, seedText());
    for (auto _ : state) {
        std::printf("answers of the simulator alone at %d people and %d events:\n", kSize.people,
                    kSize.events);
        // The answers run in list order on the same loaded terminal, each with its own Stopwatch.
        for (const TimedAnswer& answer : answers()) {
            const Stopwatch watch;
            const std::string detail = answer.work(*terminal);
            report(state, answer.name, watch, detail);
        }
    }
}

BENCHMARK(SimulatorAnswers)->Iterations(1)->Unit(benchmark::kMillisecond);

// What the dashboard reads, through the client on loopback: everyone with their counts, every
// card, the capacity figures and the newest events of the last 30 days.
void DashboardReadsThroughClient(benchmark::State& state)
{
    auto terminal = openTerminal();
    load(*terminal, seedText());
    // The terminal must be listening before its port is read into the config.
    terminal->start();
    DeviceConfig config;
    config.id = QStringLiteral("bench");
    config.host = QStringLiteral("127.0.0.1");
    config.port = terminal->port();
    for (auto _ : state) {
        // A new service on each pass.
        IsapiService service(config, AppServices::instance());
        // `all` spans the whole dashboard, while `watch` is restarted between phases; restMs
        // covers the capacity figures and the events together.
        const Stopwatch all;
        Stopwatch watch;
        const auto users = testing_support::runTask(service.allUsers(), kBudget);
        const double usersMs = watch.wallMs();
        watch.restart();
        const auto cards = testing_support::runTask(service.cardCounts(), kBudget);
        const double cardsMs = watch.wallMs();
        watch.restart();
        testing_support::runTask(service.capacity(), kBudget);
        // The events of the seed's whole day range, capped at 5000.
        const auto events = testing_support::runTask(
            service.fetchEvents(kSize.lastDay.addDays(1 - kSize.days), kSize.lastDay, 5000),
            kBudget);
        const double restMs = watch.wallMs();
        state.counters["dashboard_ms"] = all.wallMs();
        state.counters["dashboard_cpu_ms"] = all.cpuMsSince();
        std::printf("dashboard reads through the client: %.0f ms (processor %.0f ms, simulator "
                    "and client): %zu people %.0f ms, cards of %zu people %.0f ms, capacity and "
                    "%zu events %.0f ms\n",
                    all.wallMs(), all.cpuMsSince(), users.size(), usersMs, cards.size(), cardsMs,
                    events.events.size(), restMs);
    }
}

BENCHMARK(DashboardReadsThroughClient)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
