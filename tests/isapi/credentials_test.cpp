/*
 * Drives the card and fingerprint calls of the people service against the simulated terminal's
 * credential store, which the tests seed and inspect through credentials(). Each test sets up the
 * store first, runs one service call through runTask, and compares either the result or the
 * operator text returned by messageOf. The store's own counts and query counters show what the
 * service actually asked the terminal for, not just what it returned.
 */
#include "tests/isapi/people_fixture.h"

using namespace std::chrono_literals;
using testing_support::runTask;

namespace {

TEST_F(PeopleTest, CardsAreAddedListedCountedAndDeleted)
{
    addPeople(2);
    // A person without cards: the terminal refuses the search with "No Match".
    EXPECT_TRUE(runTask(service->cardsFor(QStringLiteral("1"))).empty());

    runTask(service->addCard(QStringLiteral("1"), QStringLiteral("3141592653")));
    runTask(service->addCard(QStringLiteral("1"), QStringLiteral("AB-12")));
    runTask(service->addCard(QStringLiteral("2"), QStringLiteral("2718281828")));
    // Cards come back in the order they were added, including non-numeric ones such as AB-12.
    EXPECT_EQ(runTask(service->cardsFor(QStringLiteral("1"))),
              (std::vector<QString>{QStringLiteral("3141592653"), QStringLiteral("AB-12")}));
    EXPECT_EQ(runTask(service->cardCounts()),
              (std::map<QString, int>{{QStringLiteral("1"), 2}, {QStringLiteral("2"), 1}}));

    // Deletion takes the card number alone, so person 1 is left with one card.
    runTask(service->deleteCard(QStringLiteral("AB-12")));
    EXPECT_EQ(credentials().cardsOf(QStringLiteral("1")), 1);
}

// A count that stopped early would pass for the whole: the count follows the terminal's total,
// and a total no terminal can hold ends in a clear failure rather than a partial figure.
TEST_F(PeopleTest, CardCountFollowsTheTotalAndRefusesAnAbsurdOne)
{
    addPeople(3);
    // 65 cards spread over persons 1 to 3 by i % 3 + 1: indices 0, 3, …, 63 give 22 to person 1,
    // indices 1, …, 64 give 22 to person 2, and the remaining 21 go to person 3.
    for (int i = 0; i < 65; ++i)
        credentials().cards.push_back({QString::number(1000 + i), QString::number(1 + i % 3)});
    EXPECT_EQ(runTask(service->cardCounts()),
              (std::map<QString, int>{{QStringLiteral("1"), 22}, {QStringLiteral("2"), 22},
                                      {QStringLiteral("3"), 21}}));

    // The terminal now keeps reporting more pages and claims two billion cards; the service must
    // refuse that total instead of paging on or returning what it had gathered.
    credentials().cardPaging.moreForever = true;
    credentials().cardPaging.claimedTotal = 2'000'000'000;
    EXPECT_EQ(messageOf(service->cardCounts()),
              QStringLiteral("The device reported 2000000000 cards, more than any terminal holds."));
}

TEST_F(PeopleTest, RefusedCardsCarryTheOperatorText)
{
    addPeople(2);
    // Card 3141592653 already belongs to person 2, so adding it to person 1 must give the
    // duplicate text.
    credentials().cards.push_back({QStringLiteral("3141592653"), QStringLiteral("2")});
    const QString taken =
        QStringLiteral("That card is already registered on the device (to this person or someone else).");
    const QString invalid = QStringLiteral("The device did not accept that card number.");
    EXPECT_EQ(messageOf(service->addCard(QStringLiteral("1"), QStringLiteral("3141592653"))), taken);
    // A number with a space and a 21-digit number both draw the same rejection text.
    EXPECT_EQ(messageOf(service->addCard(QStringLiteral("1"), QStringLiteral("12 34"))), invalid);
    EXPECT_EQ(messageOf(service->addCard(QStringLiteral("1"), QStringLiteral("123456789012345678901"))),
              invalid);
}

TEST_F(PeopleTest, CardCaptureFallsBackToPostAfterA405OnGet)
{
    // The simulator answers GET on the capture path with 405, so the capture has to repeat as
    // POST.
    credentials().refuseCaptureGet = true;
    whenCapturing([this] { credentials().presentCard(QStringLiteral("0012345678")); });
    // Clearing the log after setup leaves only the capture's own requests to inspect.
    terminal().clearRequests();
    EXPECT_EQ(runTask(service->captureCard()), QStringLiteral("0012345678"));
    std::vector<QByteArray> methods;
    for (const auto& request : terminal().requests())
        if (request.path == QLatin1String("/ISAPI/AccessControl/CaptureCardInfo"))
            methods.push_back(request.method);
    EXPECT_EQ(methods, (std::vector<QByteArray>{"GET", "POST"}));
}

TEST_F(PeopleTest, CardCaptureThatRunsOutAsksForAnotherTry)
{
    // The capture window is shortened to 50 ms and no card is presented, so the read runs out.
    credentials().captureWait = 50ms;
    EXPECT_EQ(messageOf(service->captureCard()),
              QStringLiteral("No card was read. Hold the card against the terminal and try again."));
}

TEST_F(PeopleTest, TerminalWithoutCardCaptureSaysSo)
{
    // Every method refused, as on terminals without a reader the app may drive.
    for (const QByteArray& method : {QByteArray("GET"), QByteArray("POST"), QByteArray("PUT")})
        terminal().routes().answer(method, QStringLiteral("/ISAPI/AccessControl/CaptureCardInfo"),
                                   [](const SimRequest&) {
                                       // The refusal arrives as HTTP 200 with an error body, so
                                       // the service must read the JSON status, not the HTTP one,
                                       // to see that the method is not allowed.
                                       return SimResponse::jsonError(
                                           200, 4, QStringLiteral("Invalid Operation"),
                                           QStringLiteral("methodNotAllowed"));
                                   });
    EXPECT_EQ(messageOf(service->captureCard()),
              QStringLiteral("This terminal does not support reading cards from the app."));
}

TEST_F(PeopleTest, FingerprintIsCapturedSavedFoundAndDeleted)
{
    addPeople(1);
    // The finger data is an opaque string the simulator hands back unchanged; the test only checks
    // that it reaches the store intact.
    whenCapturing([this] { credentials().presentFinger(QStringLiteral("TUlOVVRJQUU=")); });
    // Slot 4 is used for capture, save, lookup and delete alike.
    const CapturedFinger finger = runTask(service->captureFingerprint(4));
    EXPECT_EQ(finger.fingerData, QStringLiteral("TUlOVVRJQUU="));

    runTask(service->saveFingerprint(QStringLiteral("1"), finger.fingerData, 4));
    EXPECT_EQ(credentials().fingerprints[QStringLiteral("1")][4], finger.fingerData);
    EXPECT_EQ(runTask(service->fingerprintSlots(QStringLiteral("1"), 0)), std::vector<int>{4});

    runTask(service->deleteFingerprint(QStringLiteral("1"), 4));
    EXPECT_EQ(credentials().fingerprintsOf(QStringLiteral("1")), 0);
}

TEST_F(PeopleTest, FingerprintCaptureThatRunsOutFails)
{
    credentials().captureWait = 50ms;
    // Unlike card capture, a fingerprint capture that runs out surfaces the terminal's own error
    // text.
    EXPECT_EQ(messageOf(service->captureFingerprint(1)), QStringLiteral("deviceError - Device Error"));
}

TEST_F(PeopleTest, SlotSearchStopsOnceTheExpectedFingersAreFound)
{
    addPeople(1);
    credentials().fingerprints[QStringLiteral("1")] = {{1, QStringLiteral("a")},
                                                       {3, QStringLiteral("b")}};
    // Slots 1 and 3 hold fingers; with 2 expected, the search stops after slot 3, which takes
    // three queries.
    EXPECT_EQ(runTask(service->fingerprintSlots(QStringLiteral("1"), 2)), (std::vector<int>{1, 3}));
    EXPECT_EQ(credentials().fingerprintQueries, 3);
    credentials().fingerprintQueries = 0;
    // With 0 expected, the search runs through all ten slots.
    EXPECT_EQ(runTask(service->fingerprintSlots(QStringLiteral("1"), 0)), (std::vector<int>{1, 3}));
    EXPECT_EQ(credentials().fingerprintQueries, 10);
}

TEST_F(PeopleTest, DeletingAPersonDropsTheirCredentials)
{
    addPeople(1);
    credentials().cards.push_back({QStringLiteral("77"), QStringLiteral("1")});
    credentials().fingerprints[QStringLiteral("1")][2] = QStringLiteral("t");
    // Deleting the user must also drop the card and fingerprint seeded for person 1.
    runTask(service->deleteUser(QStringLiteral("1")));
    EXPECT_EQ(credentials().cardsOf(QStringLiteral("1")), 0);
    EXPECT_EQ(credentials().fingerprintsOf(QStringLiteral("1")), 0);
}

} // namespace
