/*
 * Tests for reading, adding, changing and deleting people through the service against the
 * simulated terminal's people module. The paging cases vary the page size the terminal serves and
 * whether it reports a total, and check the search offsets the service requests. Other cases feed
 * malformed search answers or an absurd total and expect a clear message or a bounded result. The
 * last test round-trips one person through add, duplicate add, modify and delete.
 */
#include "tests/people/people_fixture.h"

using testing_support::runTask;

namespace {

// pageLimit is the page size the terminal serves and totalMatches whether it reports a total.
// positions are the search offsets the service should send, and read is how many people it should
// end with.
struct PagingCase {
    const char* name;
    int pageLimit;
    bool totalMatches;
    std::vector<qint64> positions;
    size_t read;
};

class UserPagingTest : public PeopleTest, public testing::WithParamInterface<PagingCase> {};

TEST_P(UserPagingTest, ReadsAsManyPagesAsTheTerminalReports)
{
    addPeople(65);
    people().paging.pageLimit = GetParam().pageLimit;
    people().paging.totalMatches = GetParam().totalMatches;
    const auto users = runTask(service->allUsers());
    // With 65 people and pages of 30, the offsets are 0, 30 and 60, the last page holding 5. With
    // pages of 20 they are 0, 20, 40 and 60.
    EXPECT_EQ(people().searchPositions, GetParam().positions);
    ASSERT_EQ(users.size(), GetParam().read);
    EXPECT_EQ(users.front().name, QStringLiteral("Person 1"));
}

// The lambda names each instance after the case's name field, so a failure identifies which
// terminal behaviour broke.
INSTANTIATE_TEST_SUITE_P(
    Terminals, UserPagingTest,
    testing::Values(PagingCase{"thirtyPerPage", 30, true, {0, 30, 60}, 65},
                    // Without a total the first page is all there is.
                    PagingCase{"noTotal", 30, false, {0}, 30},
                    PagingCase{"clampedToTwenty", 20, true, {0, 20, 40, 60}, 65}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PeopleTest, EmptyTerminalAnswersNoMatchAndReadsAsNobody)
{
    EXPECT_TRUE(runTask(service->allUsers()).empty());
}

// Answers that no terminal should send end in a clear failure or a bounded read, never a hang.
TEST_F(PeopleTest, MisbehavingUserSearchesFailClearly)
{
    struct Case {
        const char* name;
        QByteArray body;
        const char* message; // "" when the read succeeds
        size_t read;
    };
    // When other entries are not objects, only the one object entry is read. A UserInfo that is an
    // object rather than an array reads as no one, without an error.
    const Case cases[] = {
        {"htmlWithStatus200", "<html><body>busy</body></html>",
         "The device sent an answer that could not be read.", 0},
        {"entriesThatAreNotObjects",
         R"({"UserInfoSearch": {"totalMatches": 3, "UserInfo": [1, "x", {"employeeNo": "7"}]}})",
         "", 1},
        {"listThatIsNotAList", R"({"UserInfoSearch": {"totalMatches": 3, "UserInfo": {"a": 1}}})",
         "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray body = c.body;
        terminal().routes().answer("POST", QStringLiteral("/ISAPI/AccessControl/UserInfo/Search"),
                                   [body](const SimRequest&) {
                                       SimResponse response;
                                       response.contentType = "application/json";
                                       response.body = body;
                                       return response;
                                   });
        // A non-empty message selects the failure branch; otherwise the read must succeed with the
        // given count.
        if (*c.message) {
            EXPECT_EQ(messageOf(service->allUsers()), QLatin1String(c.message));
        } else {
            EXPECT_EQ(runTask(service->allUsers()).size(), c.read);
        }
    }
}

TEST_F(PeopleTest, TerminalClaimingEndlessUsersIsStoppedWithAClearMessage)
{
    addPeople(30);
    people().paging.moreForever = true;
    people().paging.claimedTotal = 2'000'000'000;
    EXPECT_EQ(messageOf(service->allUsers()),
              QStringLiteral("The device reported 2000000000 users, more than any terminal holds."));
    // The service stops after the first page once the claimed total is too large, instead of
    // following the terminal's paging.
    EXPECT_EQ(people().searchPositions.size(), 1u);
}

TEST_F(PeopleTest, AddedPersonReadsBackWithValidityTypeAndAdminRight)
{
    PersonDraft draft;
    draft.employeeNo = QStringLiteral("E-17");
    draft.name = QStringLiteral("Zoë Brandt");
    draft.gender = QStringLiteral("female");
    draft.userType = QStringLiteral("visitor");
    draft.beginTime = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
    draft.endTime = QDateTime(QDate(2030, 6, 30), QTime(23, 59, 59));
    draft.localUIRight = true;
    runTask(service->addUser(draft));

    const Json* stored = people().find(QStringLiteral("E-17"));
    ASSERT_TRUE(stored);
    // The terminal stores the end time as date-time text without a zone, and doorRight as "1" even
    // though the draft does not set it.
    EXPECT_EQ((*stored)["Valid"]["endTime"], "2030-06-30T23:59:59");
    EXPECT_EQ((*stored)["doorRight"], "1");

    const auto users = runTask(service->allUsers());
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].name, QStringLiteral("Zoë Brandt"));
    EXPECT_EQ(users[0].userType, QStringLiteral("visitor"));
    EXPECT_TRUE(users[0].localUIRight);
    EXPECT_EQ(users[0].endTime, draft.endTime);

    // A second add with the same number fails with a message instead of overwriting.
    EXPECT_EQ(messageOf(service->addUser(draft)),
              QStringLiteral("That Employee ID already exists on the device."));

    draft.name = QStringLiteral("Zoë Brandt-Ito");
    draft.localUIRight = false;
    runTask(service->modifyUser(draft));
    EXPECT_EQ((*people().find(QStringLiteral("E-17")))["name"], "Zoë Brandt-Ito");
    EXPECT_EQ((*people().find(QStringLiteral("E-17")))["localUIRight"], false);

    runTask(service->deleteUser(draft.employeeNo));
    EXPECT_TRUE(people().users.empty());
}

} // namespace
