/*
 * Tests for the shift book, covering loading and repairing the stored document, dated and standing
 * assignments, refusals, deletion and duplication, and two books sharing one store. Each test
 * builds a book on an in-memory preferences store, drives its coroutine methods to completion with
 * runTask, and then checks the book's view and the JSON stored under kKey. Refusals are caught as
 * ShiftException, and their messages are compared as text.
 */
#include "app/platform/app_services.h"
#include "app/shifts/shift_book.h"
#include "tests/shifts/shift_fixtures.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace shift_fixtures;
using testing_support::runTask;

namespace {

const QString kKey = QStringLiteral("shifts_v1_dev1");

// Reads the document back from the store, not from the book, so tests can see what was really
// persisted; nullopt means nothing is stored under kKey.
std::optional<ShiftData> stored(const MemoryPreferences& prefs)
{
    auto it = prefs.values.find(kKey);
    if (it == prefs.values.end())
        return std::nullopt;
    return ShiftData::fromJson(Json::parse(it->second.toString().toStdString()));
}

// Returns the refusal text of a task, or "(no refusal)" when it completes; an exception of any
// other type is not caught here and fails the test.
QString refusal(QCoro::Task<> task)
{
    try {
        runTask(std::move(task));
    } catch (const ShiftException& e) {
        return e.message();
    }
    return QStringLiteral("(no refusal)");
}

// The refusal table holds plain tasks; what an assignment did does not matter there.
QCoro::Task<> withoutOutcome(QCoro::Task<AssignOutcome> task)
{
    // Awaiting passes any refusal raised by the assignment on to the caller.
    co_await std::move(task);
}

} // namespace

TEST(ShiftBook, FirstLoadStoresTheDocumentMadeFromTheWorkRule)
{
    // The seed is read during construction of the fixture's book, so it is set before and reset
    // right after, which keeps other tests on the default seed.
    ShiftBook::setSeedSource([] { return ShiftSeed{1200, 5, {1, 2, 3}}; });
    BookFixture f;
    ShiftBook::setSeedSource([] { return ShiftSeed(); });
    EXPECT_TRUE(f.book.loaded());
    EXPECT_EQ(f.book.defaultShift().start, 1200);
    // 240 is 04:00, so the default shift runs from 20:00 past midnight.
    EXPECT_EQ(f.book.defaultShift().end, 240);
    EXPECT_EQ(stored(*f.prefs), ShiftData::initial(5, 1200, {1, 2, 3}));
}

TEST(ShiftBook, RepairsDamagedStoredDocuments)
{
    struct Case {
        const char* stored;
        const char* expectedDefault; // "default" means the document was replaced
        size_t shifts;
    };
    // Unparsable text, an entry without an id, and an empty shift list all lead to a freshly made
    // document, which is written back; an unknown default with valid shifts only falls back to the
    // first shift, "a", and the document is kept.
    const Case cases[] = {
        {"not json", "default", 1},
        {R"({"shifts":[{"name":"no id"}]})", "default", 1},
        {R"({"shifts":[]})", "default", 1},
        {R"({"default":"b","shifts":[]})", "default", 1},
        {R"({"default":"x","shifts":[{"id":"a"},{"id":"b"}]})", "a", 2},
        {R"({"default":"b","shifts":[{"id":"a"},{"id":"b"}]})", "b", 2},
    };
    for (const Case& c : cases) {
        auto prefs = std::make_shared<MemoryPreferences>();
        prefs->values[kKey] = QString::fromLatin1(c.stored);
        ShiftBook book(QStringLiteral("dev1"), LocalShiftRepository(prefs));
        runTask(book.ensureLoaded());
        EXPECT_EQ(book.defaultId().toStdString(), c.expectedDefault) << c.stored;
        EXPECT_EQ(book.shifts().size(), c.shifts) << c.stored;
        if (QLatin1String(c.expectedDefault) == QLatin1String("default")) {
            EXPECT_EQ(stored(*prefs), ShiftData::initial(15, 480, {1, 2, 3, 4, 5})) << c.stored;
        }
    }
}

TEST(ShiftBook, AStoreThatCannotBeReadIsNotOverwritten)
{
    auto prefs = std::make_shared<MemoryPreferences>();
    prefs->values[kKey] = QStringLiteral(R"({"default":"a","shifts":[{"id":"a"}]})");
    // With reads failing, the book falls back to a default document held in memory, and the test
    // checks that it never replaces what is stored.
    prefs->failReads = true;
    ShiftBook book(QStringLiteral("dev1"), LocalShiftRepository(prefs));
    QSignalSpy changed(&book, &ShiftBook::changed);
    runTask(book.ensureLoaded());
    runTask(book.ensureLoaded()); // the one load is shared
    EXPECT_TRUE(book.loaded());
    // Two calls to ensureLoaded still emit changed only once, because the load runs a single time.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(book.defaultId(), QStringLiteral("default"));
    prefs->failReads = false;
    // The stored default is still "a", so the fallback document was never written over it.
    EXPECT_EQ(stored(*prefs)->defaultId, QStringLiteral("a"));
}

TEST(ShiftBook, LoadingSurvivesAStoreThatCannotBeWritten)
{
    auto prefs = std::make_shared<MemoryPreferences>();
    prefs->failWrites = true;
    ShiftBook book(QStringLiteral("dev1"), LocalShiftRepository(prefs));
    runTask(book.ensureLoaded());
    EXPECT_TRUE(book.loaded());
    // A failed write during the first load does not stop the book from loading its one default
    // shift.
    EXPECT_EQ(book.shifts().size(), 1u);
}

TEST(ShiftBook, DatedAssignmentsOverlayTheStandingOne)
{
    BookFixture f(dataOf({makeShift("def", 480, 960), makeShift("A", 540, 1020),
                          makeShift("B", 600, 1080), makeShift("C", 660, 1140)}));
    f.assign("7", "A");
    f.assign("7", "B", day("2025-03-01"), day("2025-03-10"));
    const struct {
        const char* date;
        const char* shift;
    } before[] = {{"2025-02-28", "A"},
                  {"2025-03-01", "B"},
                  {"2025-03-05", "B"},
                  {"2025-03-10", "B"},
                  {"2025-03-11", "A"}};
    for (const auto& c : before)
        EXPECT_EQ(f.book.shiftFor(QStringLiteral("7"), day(c.date)).id.toStdString(), c.shift)
            << c.date;
    // An open-ended range from 2025-03-05 overrides B only from that day on, so 2025-03-04 keeps
    // B.
    f.assign("7", "C", day("2025-03-05"), std::nullopt);
    const struct {
        const char* date;
        const char* shift;
    } after[] = {
        {"2025-03-04", "B"}, {"2025-03-05", "C"}, {"2025-03-11", "C"}, {"2025-02-01", "A"}};
    for (const auto& c : after)
        EXPECT_EQ(f.book.shiftFor(QStringLiteral("7"), day(c.date)).id.toStdString(), c.shift)
            << c.date;
    // Person 8 has no assignment at all and gets the default shift.
    EXPECT_EQ(f.book.shiftFor(QStringLiteral("8"), day("2025-03-05")).id, QStringLiteral("def"));
    // assignedShiftId reports only the standing assignment, never the dated ones.
    EXPECT_EQ(f.book.assignedShiftId(QStringLiteral("7")), QStringLiteral("A"));
    EXPECT_EQ(f.book.assignedShiftId(QStringLiteral("8")), std::nullopt);
}

TEST(ShiftBook, OnEqualStartsTheLaterAssignmentWins)
{
    BookFixture f(
        dataOf({makeShift("def", 480, 960), makeShift("A", 540, 1020), makeShift("B", 600, 1080)}));
    f.assign("7", "A", day("2025-03-01"), day("2025-03-10"));
    f.assign("7", "B", day("2025-03-01"), day("2025-03-31")); // entered again, for longer
    EXPECT_EQ(f.book.shiftFor(QStringLiteral("7"), day("2025-03-05")).id, QStringLiteral("B"));
    EXPECT_EQ(f.book.shiftFor(QStringLiteral("7"), day("2025-03-20")).id, QStringLiteral("B"));
    // A new range that starts on the same day wins over the longer B only up to its own end, so
    // 2025-03-06 is B again.
    f.assign("7", "A", day("2025-03-01"), day("2025-03-05"));
    EXPECT_EQ(f.book.shiftFor(QStringLiteral("7"), day("2025-03-05")).id, QStringLiteral("A"));
    EXPECT_EQ(f.book.shiftFor(QStringLiteral("7"), day("2025-03-06")).id, QStringLiteral("B"));

    // Two standing assignments of one person, as a restored document may hold them.
    ShiftData twice = f.book.data();
    twice.assignments = {{QStringLiteral("9"), QStringLiteral("A"), std::nullopt, std::nullopt},
                         {QStringLiteral("9"), QStringLiteral("B"), std::nullopt, std::nullopt}};
    runTask(f.book.replaceWith(twice));
    // Of two standing assignments, the later one wins in both shiftFor and assignedShiftId.
    EXPECT_EQ(f.book.shiftFor(QStringLiteral("9"), day("2025-03-05")).id, QStringLiteral("B"));
    EXPECT_EQ(f.book.assignedShiftId(QStringLiteral("9")), QStringLiteral("B"));
}

TEST(ShiftBook, AssigningReplacesOnlyTheSameRange)
{
    BookFixture f(
        dataOf({makeShift("def", 480, 960), makeShift("A", 540, 1020), makeShift("B", 600, 1080)}));
    // Person "1" is listed twice but counted once, so two assignments are added.
    const AssignOutcome first = runTask(f.book.assign(
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1")}, QStringLiteral("A")));
    EXPECT_EQ(first.added, 2);
    EXPECT_EQ(first.removed, 0);
    const AssignOutcome second =
        runTask(f.book.assign({QStringLiteral("1"), QStringLiteral("2")}, QStringLiteral("B")));
    // Assigning B to the same people with no range replaces both standing A assignments instead of
    // adding to them.
    EXPECT_EQ(second.removed, 2);
    EXPECT_EQ(f.book.data().assignments.size(), 2u);
    EXPECT_EQ(f.book.assignedCount(QStringLiteral("A")), 0);
    EXPECT_EQ(f.book.assignedCount(QStringLiteral("B")), 2);
    f.assign("1", "A", day("2025-03-01"), day("2025-03-01")); // a one-day assignment is allowed
    // The same range repeated replaces the earlier entry, so the count stays at 3; a different
    // range on the next line adds a fourth.
    f.assign("1", "A", day("2025-03-01"), day("2025-03-01"));
    EXPECT_EQ(f.book.data().assignments.size(), 3u);
    f.assign("1", "A", day("2025-03-01"), day("2025-03-02"));
    EXPECT_EQ(f.book.data().assignments.size(), 4u);
    // No shift and no range: the person follows the default again (dated ones stay).
    EXPECT_EQ(runTask(f.book.assign({QStringLiteral("1")}, std::nullopt)).removed, 1);
    EXPECT_EQ(f.book.assignedShiftId(QStringLiteral("1")), std::nullopt);
    EXPECT_EQ(f.book.data().assignments.size(), 3u);
    // The stored document matches the book after these assignments.
    EXPECT_EQ(stored(*f.prefs)->assignments, f.book.data().assignments);
}

TEST(ShiftBook, RefusalsLeaveTheBookUnchanged)
{
    BookFixture f(
        dataOf({makeShift("def", 480, 960), makeShift("A", 540, 1020), makeShift("B", 600, 1080)}));
    runTask(f.book.assign({QStringLiteral("1")}, QStringLiteral("A")));
    // These three get an open-ended dated assignment, which still counts toward B's "3 people"
    // refusal below.
    runTask(f.book.assign({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")},
                          QStringLiteral("B"), day("2025-03-01"), std::nullopt));
    // Taken after setup, this snapshot is what every refused call must leave intact.
    const ShiftData before = f.book.data();
    struct Case {
        QCoro::Task<> task;
        const char* text;
    };
    Case cases[] = {
        {f.book.setDefault(QStringLiteral("gone")), "That shift no longer exists."},
        {withoutOutcome(f.book.assign({QStringLiteral("9")}, QStringLiteral("gone"))),
         "That shift no longer exists."},
        {withoutOutcome(f.book.assign({QStringLiteral("9")}, QStringLiteral("A"),
                                      day("2025-03-02"), day("2025-03-01"))),
         "The end date is before the start date."},
        {f.book.remove(QStringLiteral("def")),
         "This is the default shift. Make another shift the default first."},
        {f.book.remove(QStringLiteral("A")),
         "1 person is assigned to this shift. Choose a shift to move them to first."},
        {f.book.remove(QStringLiteral("B")),
         "3 people are assigned to this shift. Choose a shift to move them to first."},
        {f.book.remove(QStringLiteral("B"), QStringLiteral("gone")),
         "The shift to move people to is missing."},
        {f.book.replaceWith(ShiftData{}), "The backup has no shifts."},
    };
    // Tasks start eagerly, so each has already run; awaiting one re-raises its refusal.
    for (Case& c : cases)
        EXPECT_EQ(refusal(std::move(c.task)).toStdString(), c.text);
    // A refused call changes nothing, so the book still equals the snapshot.
    EXPECT_EQ(f.book.data(), before);
    EXPECT_THROW(runTask(f.book.duplicate(QStringLiteral("gone"))), ShiftException);

    // This book holds only the initial "default" shift until "other" is added.
    BookFixture single;
    runTask(single.book.upsert(makeShift("other", 0, 60)));
    EXPECT_EQ(refusal(single.book.remove(QStringLiteral("other"))).toStdString(), "(no refusal)");
    EXPECT_EQ(refusal(single.book.remove(QStringLiteral("default"))).toStdString(),
              "This is the default shift. Make another shift the default first.");
    // With one shift left, removing an unknown id is refused with the last-shift message rather
    // than a missing-shift one.
    EXPECT_EQ(refusal(single.book.remove(QStringLiteral("unknown"))).toStdString(),
              "At least one shift must remain.");
}

TEST(ShiftBook, DeletingMovesAssignmentsWithTheirDates)
{
    BookFixture f(
        dataOf({makeShift("def", 480, 960), makeShift("A", 540, 1020), makeShift("B", 600, 1080)}));
    f.assign("1", "def");
    f.assign("2", "A", day("2025-03-01"), day("2025-03-10"));
    f.assign("3", "A");
    // Removing A with B as the target moves A's assignments, dated or standing, to B, keeps their
    // order, and leaves the assignment to "def" alone.
    runTask(f.book.remove(QStringLiteral("A"), QStringLiteral("B")));
    const std::vector<ShiftAssignment> expected = {
        {QStringLiteral("1"), QStringLiteral("def"), std::nullopt, std::nullopt},
        {QStringLiteral("2"), QStringLiteral("B"), day("2025-03-01"), day("2025-03-10")},
        {QStringLiteral("3"), QStringLiteral("B"), std::nullopt, std::nullopt},
    };
    EXPECT_EQ(f.book.data().assignments, expected);
    EXPECT_EQ(f.book.byId(QStringLiteral("A")), nullptr);
    EXPECT_EQ(stored(*f.prefs), f.book.data());
}

TEST(ShiftBook, DuplicateAppendsACopyAndDefaultFollowsAtOnce)
{
    BookFixture f(dataOf({makeShift("def", 480, 960), makeShift("night", 1320, 360)}));
    QSignalSpy changed(&f.book, &ShiftBook::changed);
    // The copy gets a new id, the name with " copy" added, and the same times, and it is appended
    // at the end; a single changed signal is expected.
    const Shift copy = runTask(f.book.duplicate(QStringLiteral("night")));
    EXPECT_EQ(copy.name, QStringLiteral("night copy"));
    EXPECT_NE(copy.id, QStringLiteral("night"));
    EXPECT_EQ(f.book.shifts().back(), copy);
    EXPECT_EQ(copy.start, 1320);
    EXPECT_EQ(changed.count(), 1);
    runTask(f.book.setDefault(copy.id));
    // A person with no assignment follows the new default at once.
    EXPECT_EQ(f.book.shiftFor(QStringLiteral("anyone"), day("2025-03-03")).id, copy.id);
    // usage lists every shift, even those with zero people; both people count toward the copy
    // because it is now the default.
    EXPECT_EQ(f.book.usage({QStringLiteral("a"), QStringLiteral("b")}, day("2025-03-03")),
              (std::map<QString, int>{
                  {QStringLiteral("def"), 0}, {QStringLiteral("night"), 0}, {copy.id, 2}}));
}

TEST(ShiftBook, AnAssignmentToAVanishedShiftFallsBackToTheDefault)
{
    ShiftData data = dataOf({makeShift("def", 480, 960)});
    data.assignments = {{QStringLiteral("7"), QStringLiteral("gone"), std::nullopt, std::nullopt}};
    BookFixture f(data);
    EXPECT_EQ(f.book.shiftFor(QStringLiteral("7"), day("2025-03-05")).id, QStringLiteral("def"));
    // An assignment to a missing shift is not reported as standing, and the person gets the
    // default shift.
    EXPECT_EQ(f.book.assignedShiftId(QStringLiteral("7")), std::nullopt);
}

TEST(ShiftBook, AFailedSaveReachesTheCallerAfterTheChange)
{
    BookFixture f(dataOf({makeShift("def", 480, 960)}));
    f.prefs->failWrites = true;
    // The write failure is thrown to the caller, yet the book already holds the new shift.
    EXPECT_ANY_THROW(runTask(f.book.upsert(makeShift("new", 0, 60))));
    EXPECT_NE(f.book.byId(QStringLiteral("new")), nullptr);
}

TEST(ShiftBook, TheSharedBookIsKeptInTheUsersPreferences)
{
    AppServices::installForTests();
    const std::unique_ptr<ShiftBook> book = ShiftBook::shared(QStringLiteral("cache-a"));
    runTask(book->ensureLoaded());
    // The shared book's document is stored under "shifts_v1_" followed by the id passed in.
    EXPECT_TRUE(AppServices::instance().prefs->text(QStringLiteral("shifts_v1_cache-a")));
}

// Two programs on one store: each change applies to the document stored at that moment, and a
// book hears of changes that another one stored.
TEST(ShiftBook, ChangesOfAnotherProgramAreKeptAndPickedUp)
{
    QTemporaryDir shared;
    auto prefs = std::make_shared<MemoryPreferences>();
    // Both books share one preferences object and one directory path, so they act like two
    // programs on the same store.
    ShiftBook app(QStringLiteral("dev1"), LocalShiftRepository(prefs, shared.path()));
    ShiftBook cli(QStringLiteral("dev1"), LocalShiftRepository(prefs, shared.path()));
    runTask(app.ensureLoaded());
    runTask(cli.ensureLoaded());

    runTask(cli.upsert(makeShift("night", 1320, 360)));
    runTask(cli.assign({QStringLiteral("7")}, QStringLiteral("night")));
    // The app's book has not seen "night", yet its upsert keeps "night" at index 1 and appends
    // "late" after it, together with the assignment made by the other book.
    runTask(app.upsert(makeShift("late", 720, 1200))); // the app had not seen the night yet
    runTask(app.setDefault(QStringLiteral("late")));
    const std::optional<ShiftData> kept = stored(*prefs);
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->shifts.size(), 3u);
    EXPECT_EQ(kept->shifts[1].id, QStringLiteral("night"));
    EXPECT_EQ(kept->shifts[2].id, QStringLiteral("late"));
    EXPECT_EQ(kept->assignments.size(), 1u);
    EXPECT_EQ(kept->defaultId, QStringLiteral("late"));
    // After its own save, the app's book holds exactly the stored document.
    EXPECT_EQ(app.data(), *kept);

    // The spy is attached before the wait, so it counts the reload signals from the other book.
    QSignalSpy changed(&cli, &ShiftBook::changed);
    EXPECT_TRUE(testing_support::waitUntil([&] { return cli.data() == *kept; }))
        << "the other book re-reads the stored document";
    EXPECT_GE(changed.count(), 1);
    // Once reloaded, the other book gives person 8, who has no assignment, the new default "late".
    EXPECT_EQ(cli.shiftFor(QStringLiteral("8"), day("2025-03-17")).id, QStringLiteral("late"));
}
