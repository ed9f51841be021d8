/*
 * Tests for the users page model against a simulated terminal. Each fixture starts the terminal,
 * fills its people and cards, pins the clock and builds a service. A test attaches the page to
 * that service and a shift book, then polls with waitUntil until the loaded and loading flags
 * settle. The cases cover card counts arriving after the list, selection kept across reloads,
 * errors on first and later loads, and paged reading of a large terminal. They also cover the
 * login hold after a rejected password and a page destroyed while its load may still be pending.
 */
#include "app/pages/users/users_page.h"
#include "app/platform/app_services.h"
#include "app/platform/preferences_store.h"
#include "app/shifts/shift_book.h"
#include "tests/isapi/terminal_fixture.h"
#include "tools/terminal-sim/credentials_module.h"
#include "tools/terminal-sim/people_module.h"

using testing_support::waitUntil;

namespace {

// The page over a simulated terminal with three people, one of whom has a card.
class UsersPageTest : public TerminalTest {
protected:
    void SetUp() override
    {
        TerminalTest::SetUp();
        AppServices::installForTests(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
        startTerminal();
        for (const char* no : {"7", "12", "A-3"})
            people().add({{"employeeNo", no}, {"name", std::string("Person ") + no}});
        // Card "123" belongs to person 7, so once counts arrive, 12 and A-3 are the two without a
        // card.
        terminal().module<CredentialsModule>().cards.push_back({QStringLiteral("123"), QStringLiteral("7")});
        service = serviceFor(terminal());
    }

    PeopleModule& people() { return terminal().module<PeopleModule>(); }

    void open()
    {
        page.attach(service, &book);
        // Waits for both flags because a large terminal can report loaded, with its first page,
        // while still reading the rest.
        ASSERT_TRUE(waitUntil([&] { return page.loaded() && !page.loading(); }));
    }
    void reload()
    {
        page.load();
        ASSERT_TRUE(waitUntil([&] { return !page.loading(); }));
    }

    std::shared_ptr<IsapiService> service;
    ShiftBook book{QStringLiteral("dev"), LocalShiftRepository(std::make_shared<MemoryPreferences>())};
    UsersPageModel page;
};

TEST_F(UsersPageTest, LoadsPeopleThenCardCountsAndProposesTheNextNumber)
{
    open();
    EXPECT_EQ(page.subtitle(), QStringLiteral("3 people on this terminal"));
    // Of 7, 12 and A-3 only 7 and 12 are whole numbers, so 13 is proposed.
    EXPECT_EQ(page.nextId(), QStringLiteral("13"));
    // Card counts arrive in a later step than the people, so the NoCard chip is set only once they
    // are present.
    ASSERT_TRUE(waitUntil([&] { return page.people()->cardCounts().has_value(); }));
    page.setFilter(UserListModel::NoCard);
    EXPECT_EQ(page.people()->countText(), QStringLiteral("2 of 3"));
}

TEST_F(UsersPageTest, AReloadKeepsTheSelectionWhileThePersonExists)
{
    open();
    page.select(QStringLiteral("12"));
    page.setDetailTab(1);
    ASSERT_TRUE(page.hasSelection());

    PersonDraft renamed;
    renamed.employeeNo = QStringLiteral("12");
    renamed.name = QStringLiteral("Renamed");
    renamed.beginTime = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    renamed.endTime = QDateTime(QDate(2030, 1, 1), QTime(0, 0));
    // The change goes straight to the terminal through the service, so only the reload can bring
    // it into the page.
    testing_support::runTask(service->modifyUser(renamed));
    reload();
    EXPECT_TRUE(page.hasSelection());
    EXPECT_EQ(page.detail()[QStringLiteral("name")], QStringLiteral("Renamed"));
    EXPECT_EQ(page.detailTab(), 1);

    testing_support::runTask(service->deleteUser(QStringLiteral("12")));
    reload();
    EXPECT_FALSE(page.hasSelection());
    EXPECT_TRUE(page.detail().isEmpty());
}

TEST_F(UsersPageTest, AFailedFirstLoadShowsTheErrorAndAFailedReloadKeepsTheList)
{
    // times = 1 fails just the next search, so the reload that follows reaches the terminal
    // normally.
    terminal().setFault(QStringLiteral("/ISAPI/AccessControl/UserInfo/Search"),
                        SimFault{.serverError = true, .times = 1});
    page.attach(service, &book);
    ASSERT_TRUE(waitUntil([&] { return !page.loading() && !page.errorText().isEmpty(); }));
    EXPECT_FALSE(page.loaded());

    reload(); // the retry
    ASSERT_TRUE(page.loaded());
    EXPECT_TRUE(page.errorText().isEmpty());

    terminal().setFault(QStringLiteral("/ISAPI/AccessControl/UserInfo/Search"),
                        SimFault{.serverError = true, .times = 1});
    reload();
    EXPECT_FALSE(page.errorText().isEmpty());
    // A failed reload shows its error but keeps the earlier list and the loaded state.
    EXPECT_TRUE(page.loaded());
    EXPECT_EQ(page.people()->total(), 3);
}

// A terminal of thousands takes hundreds of pages: a first load shows the first page's people at
// once, and what acts on the whole list waits for the rest. A later page that fails takes the
// part read away, so that it never passes for the terminal's people.
class UsersPageManyTest : public UsersPageTest {
protected:
    static constexpr int everyone = 70; // three pages of thirty
    // Added latency on each search request makes the first page observable before the later ones
    // arrive.
    static constexpr std::chrono::milliseconds perPage{300};

    void SetUp() override
    {
        UsersPageTest::SetUp();
        // Numbers 104 to 170 add 67 people to the three from the base fixture, 70 in all.
        for (int i = 4; i <= everyone; ++i)
            people().add({{"employeeNo", std::to_string(100 + i)}, {"name", "Person " + std::to_string(i)}});
        terminal().setFault(searchPath, SimFault{.latency = perPage});
        page.attach(service, &book);
        // Waits only for loaded, so each test starts while later pages are still being read.
        ASSERT_TRUE(waitUntil([&] { return page.loaded(); }));
    }

    const QString searchPath = QStringLiteral("/ISAPI/AccessControl/UserInfo/Search");
};

TEST_F(UsersPageManyTest, AFirstLoadShowsTheFirstPageWhileItReadsTheRest)
{
    EXPECT_TRUE(page.loading());
    EXPECT_FALSE(page.complete());
    EXPECT_EQ(page.people()->total(), 30);
    EXPECT_EQ(page.subtitle(), QStringLiteral("30 people so far, reading the rest…"));

    ASSERT_TRUE(waitUntil([&] { return !page.loading(); }));
    EXPECT_TRUE(page.complete());
    EXPECT_EQ(page.people()->total(), everyone);
    EXPECT_EQ(page.subtitle(), QStringLiteral("70 people on this terminal"));
}

TEST_F(UsersPageManyTest, ALaterPageThatFailsTakesThePartReadAway)
{
    // Without times the fault persists, so every search after this point fails.
    terminal().setFault(searchPath, SimFault{.serverError = true});
    ASSERT_TRUE(waitUntil([&] { return !page.loading(); }));
    EXPECT_FALSE(page.loaded());
    EXPECT_FALSE(page.complete());
    EXPECT_EQ(page.people()->total(), 0);
    EXPECT_FALSE(page.errorText().isEmpty());
}

// After a rejected password nothing is sent until the operator asks; Try again asks once.
TEST_F(UsersPageTest, TryAgainAfterARejectedPasswordLetsOneLoginThrough)
{
    service = serviceFor(terminal(), QStringLiteral("wrong"));
    page.attach(service, &book);
    ASSERT_TRUE(waitUntil([&] { return !page.loading() && !page.errorText().isEmpty(); }));
    EXPECT_EQ(page.errorKind(), ControlRules::ErrorAuth);

    const std::size_t sent = terminal().requests().size();
    // After an auth error, load() leaves the request count unchanged. retry() sends a login again,
    // and with the same wrong password it fails the same way.
    page.load();
    ASSERT_TRUE(waitUntil([&] { return !page.loading(); }));
    EXPECT_EQ(terminal().requests().size(), sent) << "a reload repeated a rejected password";

    page.retry();
    ASSERT_TRUE(waitUntil([&] { return !page.loading(); }));
    EXPECT_GT(terminal().requests().size(), sent);
    EXPECT_EQ(page.errorKind(), ControlRules::ErrorAuth);
}

TEST_F(UsersPageTest, AResultAfterThePageWentAwayIsDropped)
{
    auto gone = std::make_unique<UsersPageModel>();
    gone->attach(service, &book);
    // The page is destroyed while the load started by attach may still be pending. The test then
    // checks that the same service still answers.
    gone.reset();
    // The list arrives for a destroyed page; the service stays usable afterwards.
    const auto everyone = testing_support::runTask(service->allUsers());
    EXPECT_EQ(everyone.size(), 3u);
}

} // namespace
