/*
 * Measures the Users page over 10,000 people in two ways: how fast the user list model recomputes
 * its visible rows when the query or filter chip changes, and how long a fresh page takes against
 * a simulated terminal until it shows its first rows and then everyone. population() builds the
 * records from fixed arithmetic patterns, and the static shift book from book() is shared by all
 * three benchmarks. The recompute benchmarks build the model once, outside the timed loop. They
 * alternate between two values so that each iteration really changes the filter. The page
 * benchmark fills a simulator once and times a new page per iteration.
 */
#include "app/isapi/isapi_service.h"
#include "app/pages/users/user_list_model.h"
#include "app/pages/users/users_page.h"
#include "app/platform/app_services.h"
#include "app/platform/preferences_store.h"
#include "app/shifts/shift_book.h"
#include "tests/support/run_task.h"
#include "tools/terminal-sim/people_module.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <memory>

// The Users page on a terminal of 10,000 people: recomputing the visible rows for a new query or
// chip (target: under 5 ms), and opening the page until the first rows can show.

namespace {

constexpr int people = 10'000;
// The one fixed clock for records, model and app services, so that expiry and shift figures come
// out the same on every run.
const QDateTime now(QDate(2026, 6, 15), QTime(10, 0));

// Every third person has no face, fingerprint counts cycle from 0 to 4, every 50th is a visitor
// and every 40th expired three days before now, while the rest end eight years later. Names cycle
// with i % 7, so person 1 is "Joanna Person 1" and person 7 is "Anna Person 7".
std::vector<PersonRecord> population()
{
    static const char* const names[] = {"Anna", "Joanna", "Bert", "Carla", "Dmitri", "Eve", "Farid"};
    std::vector<PersonRecord> list;
    list.reserve(people);
    for (int i = 1; i <= people; ++i) {
        PersonRecord p;
        p.employeeNo = QString::number(i);
        p.name = QString::fromLatin1(names[i % 7]) + QStringLiteral(" Person ") + QString::number(i);
        p.numOfFace = i % 3 == 0 ? 0 : 1;
        p.numOfFP = i % 5;
        p.userType = i % 50 == 0 ? QStringLiteral("visitor") : QStringLiteral("normal");
        p.endTime = i % 40 == 0 ? now.addDays(-3) : now.addYears(8);
        list.push_back(p);
    }
    return list;
}

// A book of three shifts with every tenth person on the second.
ShiftBook& book()
{
    // Static and backed by in-memory preferences, so each benchmark gets the same book without
    // touching disk.
    static ShiftBook book(QStringLiteral("bench"),
                          LocalShiftRepository(std::make_shared<MemoryPreferences>()));
    // Fills the book only while it has fewer than three shifts, so later calls reuse it instead of
    // replacing its data again.
    if (book.shifts().size() < 3) {
        ShiftData data;
        for (int i = 0; i < 3; ++i) {
            Shift shift;
            shift.id = QStringLiteral("s") + QString::number(i);
            data.shifts.push_back(shift);
        }
        data.defaultId = QStringLiteral("s0");
        // People 10, 20, … 10,000 (1,000 in all) are assigned to s1, and everyone else falls to
        // the default s0.
        for (int i = 10; i <= people; i += 10)
            data.assignments.push_back({QString::number(i), QStringLiteral("s1"), {}, {}});
        // runTask runs each task to its end before going on, so the book is loaded before its data
        // is replaced.
        testing_support::runTask(book.ensureLoaded());
        testing_support::runTask(book.replaceWith(data));
    }
    return book;
}

void BM_UsersRecomputeForQuery(benchmark::State& state)
{
    UserListModel model;
    model.setShiftBook(&book());
    // Setup stays outside the loop, so only setQuery's recompute is timed.
    model.setPeople(population(), now);
    // A name fragment and a number padded with spaces, alternated so that no iteration repeats the
    // previous query.
    const QString queries[] = {QStringLiteral("ann"), QStringLiteral(" 12 ")};
    int turn = 0;
    for (auto _ : state) {
        model.setQuery(queries[turn++ % 2]);
        // Reading rowCount keeps the recomputed result in use.
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_UsersRecomputeForQuery)->Unit(benchmark::kMillisecond);

void BM_UsersRecomputeForChip(benchmark::State& state)
{
    UserListModel model;
    model.setShiftBook(&book());
    model.setPeople(population(), now);
    // Set once, so every chip is applied on top of the 1,000 people on s1.
    model.setShiftFilter(QStringLiteral("s1"));
    const UserListModel::Filter chips[] = {UserListModel::NoFace, UserListModel::Expired};
    int turn = 0;
    for (auto _ : state) {
        model.setFilter(chips[turn++ % 2]);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_UsersRecomputeForChip)->Unit(benchmark::kMillisecond);

// From opening the page to its first rows (target: 100 ms), and to everyone: the people's records
// only; faces load later, one at a time, for the rows on screen.
void BM_UsersPageFirstRows(benchmark::State& state)
{
    // Gives the app services the same fixed clock as the records.
    AppServices::installForTests(now);
    SimSettings settings;
    settings.password = QStringLiteral("bench-Pa55");
    TerminalSimulator terminal(settings);
    terminal.start();
    // Each of the 10,000 simulated people reports one face.
    for (int i = 1; i <= people; ++i)
        terminal.module<PeopleModule>().add(
            {{"employeeNo", std::to_string(i)}, {"name", "Person " + std::to_string(i)}, {"numOfFace", 1}});
    DeviceConfig config;
    config.id = QStringLiteral("bench");
    config.host = QStringLiteral("127.0.0.1");
    config.port = terminal.port();
    config.password = settings.password;
    // The service is built once. Each iteration attaches a new page to it.
    const auto service = std::make_shared<IsapiService>(config, AppServices::instance());
    double firstRows = 0;
    double everyone = 0;
    for (auto _ : state) {
        UsersPageModel page;
        QElapsedTimer clock;
        clock.start();
        page.attach(service, &book());
        // Waits up to 60 seconds for rows. On a timeout the run is marked as failed.
        if (!testing_support::waitUntil([&] { return page.loaded(); }, std::chrono::seconds(60)))
            state.SkipWithError("the page showed no rows");
        // Both figures are read from the same clock start, so everyone_ms includes first_rows_ms.
        firstRows += double(clock.nsecsElapsed()) / 1e6;
        if (!testing_support::waitUntil([&] { return page.complete(); }, std::chrono::seconds(60)))
            state.SkipWithError("the page did not load everyone");
        everyone += double(clock.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(page.people()->rowCount());
    }
    // Sums divided by the iteration count (3 here) give the average per opening.
    state.counters["first_rows_ms"] = firstRows / double(state.iterations());
    state.counters["first_rows_target_ms"] = 100;
    state.counters["everyone_ms"] = everyone / double(state.iterations());
}
BENCHMARK(BM_UsersPageFirstRows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
