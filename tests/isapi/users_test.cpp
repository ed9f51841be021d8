/*
 * Checks the service's reads and writes of people and cards against the simulated terminal's
 * people and credential modules. It covers search paging, answers no terminal should send, adding
 * and editing a person, reading write statuses, and the tally of what a read with repeating pages
 * missed. Each test seeds the simulator through people() or credentials(), tunes its paging or
 * routes, and runs a service coroutine with runTask. It then checks both the returned records and
 * what the simulator stored or logged in searchPositions. Failures are compared as operator text
 * through messageOf.
 */
#include "tests/isapi/people_fixture.h"
#include "tools/terminal-sim/sim_quirks.h"

using testing_support::runTask;

namespace {

struct PagingCase {
    const char* name;
    // pageLimit is the most entries the simulator returns per page, and totalMatches says whether
    // it reports a total.
    int pageLimit;
    bool totalMatches;
    // positions lists the search offsets the service is expected to ask for, and read is the
    // number of users expected.
    std::vector<qint64> positions;
    size_t read;
};

class UserPagingTest : public PeopleTest, public testing::WithParamInterface<PagingCase> {};

TEST_P(UserPagingTest, ReadsAsManyPagesAsTheTerminalReports)
{
    // 65 people leave a partial last page: at 30 per page, offsets 0, 30 and 60 return 30 + 30 +
    // 5.
    addPeople(65);
    people().paging.pageLimit = GetParam().pageLimit;
    people().paging.totalMatches = GetParam().totalMatches;
    const auto users = runTask(service->allUsers());
    EXPECT_EQ(people().searchPositions, GetParam().positions);
    ASSERT_EQ(users.size(), GetParam().read);
    // The first record being Person 1 shows that order is kept from the first page.
    EXPECT_EQ(users.front().name, QStringLiteral("Person 1"));
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, UserPagingTest,
    testing::Values(PagingCase{"thirtyPerPage", 30, true, {0, 30, 60}, 65},
                    // Without a total the terminal's MORE leads on to its last page.
                    PagingCase{"noTotal", 30, false, {0, 30, 60}, 65},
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
        // read is the number of records expected when message is empty.
        size_t read;
    };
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
        // The body is copied so the handler owns its own copy for as long as the route keeps it.
        const QByteArray body = c.body;
        terminal().routes().answer("POST", QStringLiteral("/ISAPI/AccessControl/UserInfo/Search"),
                                   [body](const SimRequest&) {
                                       SimResponse response;
                                       response.contentType = "application/json";
                                       response.body = body;
                                       return response;
                                   });
        // An empty message starts with the terminating zero, which selects the success branch.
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
    // With MORE on every page and an absurd total, the read is refused, and the message names the
    // claimed number.
    people().paging.claimedTotal = 2'000'000'000;
    EXPECT_EQ(messageOf(service->allUsers()),
              QStringLiteral("The device reported 2000000000 users, more than any terminal holds."));
    // A single search shows the total is checked on the first answer, before any further page is
    // asked for.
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
    EXPECT_EQ((*stored)["Valid"]["endTime"], "2030-06-30T23:59:59");
    // The draft names no door, yet the new person is stored with door right "1".
    EXPECT_EQ((*stored)["doorRight"], "1");

    const auto users = runTask(service->allUsers());
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].name, QStringLiteral("Zoë Brandt"));
    EXPECT_EQ(users[0].userType, QStringLiteral("visitor"));
    EXPECT_TRUE(users[0].localUIRight);
    EXPECT_EQ(users[0].endTime, draft.endTime);

    // The second add of the same Employee ID is refused, and the refusal reads as this text.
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

// A person whose validity is switched off and whose schedule was set elsewhere.
class ModifyTest : public PeopleTest {
protected:
    void SetUp() override
    {
        PeopleTest::SetUp();
        // The draft dates below equal the stored ones, so only the field a test changes differs
        // from what the terminal holds.
        people().add(Json::parse(R"({"employeeNo": "7", "name": "Ana", "doorRight": "1,2",
            "Valid": {"enable": false, "beginTime": "2024-02-01T00:00:00",
                      "endTime": "2026-01-31T23:59:59", "timeType": "local"},
            "RightPlan": [{"doorNo": 1, "planTemplateNo": "3"}, {"doorNo": 2, "planTemplateNo": "4"}]})"));
        draft.employeeNo = QStringLiteral("7");
        draft.name = QStringLiteral("Ana");
        draft.beginTime = QDateTime(QDate(2024, 2, 1), QTime(0, 0));
        draft.endTime = QDateTime(QDate(2026, 1, 31), QTime(23, 59, 59));
    }
    // Looks the person up again on each call so it reflects the latest write. The result is
    // dereferenced unchecked, so person 7 must still exist.
    const Json& stored() { return *people().find(QStringLiteral("7")); }

    PersonDraft draft;
};

TEST_F(ModifyTest, RenameKeepsWhatTheEditDoesNotChange)
{
    draft.name = QStringLiteral("Ana Lind");
    runTask(service->modifyUser(draft));
    EXPECT_EQ(stored()["name"], "Ana Lind");
    // A rename with unchanged dates leaves validity switched off and the schedule untouched.
    EXPECT_EQ(stored()["Valid"]["enable"], false);
    EXPECT_EQ(stored()["Valid"]["endTime"], "2026-01-31T23:59:59");
    EXPECT_EQ(stored()["doorRight"], "1,2");
    EXPECT_EQ(stored()["RightPlan"], Json::parse(R"([{"doorNo": 1, "planTemplateNo": "3"},
                                                    {"doorNo": 2, "planTemplateNo": "4"}])"));
}

TEST_F(ModifyTest, NewDatesSwitchValidityOn)
{
    // Only endTime moves: enable turns true and beginTime is kept.
    draft.endTime = QDateTime(QDate(2027, 6, 30), QTime(23, 59, 59));
    runTask(service->modifyUser(draft));
    EXPECT_EQ(stored()["Valid"]["enable"], true);
    EXPECT_EQ(stored()["Valid"]["beginTime"], "2024-02-01T00:00:00");
    EXPECT_EQ(stored()["Valid"]["endTime"], "2027-06-30T23:59:59");
    EXPECT_EQ(stored()["RightPlan"][0]["planTemplateNo"], "3");
}

TEST_F(ModifyTest, UnknownPersonIsNamedInTheError)
{
    draft.employeeNo = QStringLiteral("8");
    EXPECT_EQ(messageOf(service->modifyUser(draft)),
              QStringLiteral("No person with Employee ID 8 on the device."));
}

// Firmware that answers everyone to a search for one person, 30 at a time: the edit finds the
// person on whichever page they come, changes only them, and still names a person who is not there.
TEST_F(PeopleTest, EditFindsThePersonOnAnyPageWhenTheTerminalIgnoresTheListAsked)
{
    addPeople(65);
    // The "all-users" quirk makes the terminal ignore which person the search asks for.
    SimQuirks::apply(terminal(), QStringLiteral("all-users"));
    const struct {
        const char* employeeNo;
        std::vector<qint64> positions; // of the searches made to find them
    } cases[] = {{"2", {0}}, {"31", {0, 30}}, {"65", {0, 30, 60}}};
    for (const auto& c : cases) {
        people().searchPositions.clear();
        PersonDraft draft;
        draft.employeeNo = QString::fromLatin1(c.employeeNo);
        draft.name = QStringLiteral("Edited ") + draft.employeeNo;
        draft.beginTime = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
        draft.endTime = QDateTime(QDate(2030, 12, 31), QTime(23, 59, 59));
        runTask(service->modifyUser(draft));
        EXPECT_EQ((*people().find(draft.employeeNo))["name"], draft.name.toStdString());
        EXPECT_EQ(people().searchPositions, c.positions) << c.employeeNo;
    }
    // Person 1, on the first page of every search, keeps its seeded name, so only the target was
    // changed.
    EXPECT_EQ((*people().find(QStringLiteral("1")))["name"], "Person 1");
    PersonDraft nobody;
    // 66 is on no page, so every page is searched and then the ID is named in the error.
    nobody.employeeNo = QStringLiteral("66");
    nobody.name = QStringLiteral("Nobody");
    EXPECT_EQ(messageOf(service->modifyUser(nobody)),
              QStringLiteral("No person with Employee ID 66 on the device."));
}

// Terminals often answer a refused write with HTTP 200, and in whatever form they like.
TEST_F(PeopleTest, WriteCountsAsDoneOnlyWhenTheAnswerSaysSo)
{
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        const char* message; // "" when the write counts as done
    };
    const QByteArray xmlHead = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                               R"(<ResponseStatus version="2.0" xmlns="http://www.isapi.org/ver20/XMLSchema">)";
    // In these cases an empty body, or JSON without a status code, counts as done, but XML without
    // one does not. A refusal reads as subStatus and statusString joined by " - ", or as fixed
    // text for a known subStatus. A 400 with no statusString gives the subStatus alone, and a JSON
    // errorMsg without a status code gives that message.
    const Case cases[] = {
        {"emptyBody", 200, "", ""},
        {"jsonOk", 200, R"({"statusCode": 1, "statusString": "OK", "subStatusCode": "ok"})", ""},
        {"jsonWithoutStatus", 200, R"({"requestURL": "/x"})", ""},
        {"xmlOk", 200, xmlHead + "<statusCode>1</statusCode><statusString>OK</statusString>"
                                 "<subStatusCode>ok</subStatusCode></ResponseStatus>", ""},
        {"xmlRefusal", 200,
         xmlHead + "<statusCode>4</statusCode><statusString>Invalid Operation</statusString>"
                   "<subStatusCode>notSupport</subStatusCode></ResponseStatus>",
         "notSupport - Invalid Operation"},
        {"xmlKnownRefusal", 200,
         xmlHead + "<statusCode>6</statusCode><statusString>Invalid Content</statusString>"
                   "<subStatusCode>employeeNoAlreadyExist</subStatusCode></ResponseStatus>",
         "That Employee ID already exists on the device."},
        {"xmlRefusalWithHttpError", 400,
         xmlHead + "<statusCode>6</statusCode><subStatusCode>badParameters</subStatusCode>"
                   "</ResponseStatus>",
         "badParameters"},
        {"xmlWithoutStatus", 200, xmlHead + "</ResponseStatus>",
         "The device sent an answer that could not be read."},
        {"htmlPage", 200, "<html><body><h1>Welcome</h1></body></html>",
         "The device sent an answer that could not be read."},
        {"jsonErrorWithoutStatus", 200, R"({"errorCode": 1610637344, "errorMsg": "checkUser"})",
         "checkUser"},
        {"jsonNotAnObject", 200, "[1, 2]", "The device sent an answer that could not be read."},
        {"plainText", 200, "OK", "The device sent an answer that could not be read."},
    };
    PersonDraft draft;
    draft.employeeNo = QStringLiteral("7");
    draft.name = QStringLiteral("Ana");
    draft.beginTime = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
    draft.endTime = QDateTime(QDate(2030, 1, 1), QTime(0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int status = c.status;
        const QByteArray body = c.body;
        terminal().routes().answer("POST", QStringLiteral("/ISAPI/AccessControl/UserInfo/Record"),
                                   [status, body](const SimRequest&) {
                                       SimResponse response;
                                       response.status = status;
                                       // The content type follows the body's first character, so
                                       // XML bodies are labelled as XML.
                                       response.contentType = body.startsWith('<')
                                                                  ? "application/xml"
                                                                  : "application/json";
                                       response.body = body;
                                       return response;
                                   });
        EXPECT_EQ(messageOf(service->addUser(draft)),
                  *c.message ? QLatin1String(c.message) : QLatin1String("(no error)"));
    }
}

} // namespace


// Firmware pages its searches in its own ways; every person and card is read, and read once.
TEST_F(PeopleTest, UsersAndCardsAreReadOnceWhateverThePaging)
{
    struct Case {
        const char* name;
        bool totalMatches;
        bool moreForever;
        std::optional<qint64> claimedTotal;
    };
    const Case cases[] = {
        {"no total, MORE until the last page", false, false, std::nullopt},
        {"a total below the truth", true, false, 50},
        {"MORE on every page, starting over past the end", true, true, std::nullopt},
        {"MORE on every page and no total", false, true, std::nullopt},
    };
    // Card 5000+i belongs to employee 1+i, so each of the 100 people holds exactly one card.
    addPeople(100);
    for (int i = 0; i < 100; ++i)
        credentials().cards.push_back({QString::number(5000 + i), QString::number(1 + i)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same paging is applied to both searches, so users and cards face the same firmware
        // behaviour.
        for (SimPaging* paging : {&people().paging, &credentials().cardPaging}) {
            paging->totalMatches = c.totalMatches;
            paging->moreForever = c.moreForever;
            paging->claimedTotal = c.claimedTotal;
        }
        QSet<QString> employeeNos;
        for (const PersonRecord& person : runTask(service->allUsers())) {
            EXPECT_FALSE(employeeNos.contains(person.employeeNo)) << "read twice";
            employeeNos.insert(person.employeeNo);
        }
        // No duplicates and 100 distinct IDs means every person was read exactly once.
        EXPECT_EQ(employeeNos.size(), 100);
        const std::map<QString, int> counts = runTask(service->cardCounts());
        EXPECT_EQ(counts.size(), 100u);
        // A card read twice would raise its holder's count to 2.
        EXPECT_TRUE(std::all_of(counts.begin(), counts.end(),
                                [](const auto& entry) { return entry.second == 1; }));
    }
}

// A read whose pages repeat ends with what it got; its tally tells how much of the terminal's
// own total that was, so that a list or a backup never passes it off as the whole.
TEST_F(PeopleTest, SearchesTellHowMuchOfTheTerminalsTotalTheyRead)
{
    struct Case {
        const char* name;
        bool moreForever;
        std::optional<qint64> claimedTotal;
        qint64 usersMissing;
        qint64 cardsMissing;
    };
    const Case cases[] = {
        {"pages as they should be", false, std::nullopt, 0, 0},
        {"the same page again and again under a total of 300", true, 300, 270, 299},
        {"a total of 10: below the people there are, above the cards", false, 10, 0, 9},
    };
    // 30 people fit on one page, and there is a single card for employee 1.
    addPeople(30);
    credentials().cards.push_back({QStringLiteral("5001"), QStringLiteral("1")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (SimPaging* paging : {&people().paging, &credentials().cardPaging}) {
            paging->moreForever = c.moreForever;
            paging->claimedTotal = c.claimedTotal;
        }
        const SearchResult<PersonRecord> users = runTask(service->userSearch());
        EXPECT_EQ(users.records.size(), 30u);
        EXPECT_EQ(users.tally.read, 30);
        // Missing is the claimed total less what was read, floored at zero here. With 300 claimed,
        // that is 300 − 30 = 270 users and 300 − 1 = 299 cards. With 10 claimed, 30 users read
        // give 0, while one card gives 9.
        EXPECT_EQ(users.tally.missing(), c.usersMissing);
        const SearchResult<QString> cards = runTask(service->cardSearch(QStringLiteral("1")));
        EXPECT_EQ(cards.records, std::vector<QString>{QStringLiteral("5001")});
        EXPECT_EQ(cards.tally.missing(), c.cardsMissing);
    }
}
