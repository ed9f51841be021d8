/*
 * Tests the card and fingerprint enrolment models against a simulated terminal that has one
 * person, employee number 3, named Ida. open() binds a model to that person and waits for its
 * first load, and settle() waits for an operation to return to idle. whenCapturing presents a card
 * or finger only once the terminal has a capture pending, imitating a person at the device.
 */
#include "app/platform/app_services.h"
#include "app/screens/enrolment/credential_enrolment.h"
#include "tests/isapi/terminal_fixture.h"
#include "tools/terminal-sim/credentials_module.h"
#include "tools/terminal-sim/people_module.h"

#include <QTimer>

using testing_support::waitUntil;

namespace {

// Enrolment screens for Ida (employee number 3) on a simulated terminal.
class EnrolmentTest : public TerminalTest {
protected:
    // Order matters: app services are installed and the terminal started before the person is
    // added and a service is made for that terminal.
    void SetUp() override
    {
        TerminalTest::SetUp();
        AppServices::installForTests();
        startTerminal();
        terminal().module<PeopleModule>().add({{"employeeNo", "3"}, {"name", "Ida"}});
        service = serviceFor(terminal());
    }

    CredentialsModule& credentials() { return terminal().module<CredentialsModule>(); }
    // Card numbers are "100" plus the index, for example 1001 to 1005 for five cards, all owned by
    // person 3.
    void giveCards(int count)
    {
        for (int i = 1; i <= count; ++i)
            credentials().cards.push_back({QStringLiteral("100") + QString::number(i), QStringLiteral("3")});
    }
    void open(EnrolmentModel& screen, bool followOn = false)
    {
        // A follow-on screen changes the finishing button's text, as the typed-number test shows.
        screen.setEmployeeNo(QStringLiteral("3"));
        screen.setName(QStringLiteral("Ida"));
        screen.setFollowOn(followOn);
        screen.attach(service);
        ASSERT_TRUE(waitUntil([&] { return !screen.loading(); }));
    }
    void settle(EnrolmentModel& screen)
    {
        ASSERT_TRUE(waitUntil([&] { return screen.phase() == EnrolmentModel::Idle; }));
    }
    // Holds a card or finger to the terminal once it waits for one.
    void whenCapturing(std::function<void()> present)
    {
        // The timer's parent is the terminal, so it is freed with the terminal if no capture ever
        // starts. It checks every 5 ms and presents once, then schedules its own deletion.
        auto* poll = new QTimer(&terminal());
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, present] {
            if (credentials().pendingCaptures() == 0)
                return;
            present();
            poll->deleteLater();
        });
        poll->start(5);
    }

    std::shared_ptr<IsapiService> service;
};

TEST_F(EnrolmentTest, FiveCardsReachTheLimitAndADeleteMakesRoomAgain)
{
    giveCards(5);
    CardEnrolmentModel cards;
    open(cards);
    EXPECT_EQ(cards.countText(), QStringLiteral("5 of 5 cards registered"));
    EXPECT_FALSE(cards.canAdd());
    EXPECT_EQ(cards.limitText(), QStringLiteral("The limit of 5 cards is reached. Delete one to add another."));
    // Index 1 is the second card, number 1002.
    EXPECT_EQ(cards.deletePrompt(1)[QStringLiteral("text")], QStringLiteral("Card 1002 will be removed from Ida."));

    // Removing one card below the limit of five makes adding possible again, and the result
    // becomes the new count, 4.
    cards.remove(1);
    settle(cards);
    EXPECT_EQ(cards.notice(), QStringLiteral("Card deleted."));
    EXPECT_TRUE(cards.canAdd());
    EXPECT_EQ(cards.result(), 4);
    EXPECT_EQ(credentials().cardsOf(QStringLiteral("3")), 4);
}

TEST_F(EnrolmentTest, AScannedCardIsStoredAndTheResultCountsAll)
{
    giveCards(2);
    CardEnrolmentModel cards;
    open(cards);
    // The result is -1 until something changes.
    EXPECT_EQ(cards.result(), -1) << "nothing changed yet";
    whenCapturing([this] { credentials().presentCard(QStringLiteral("777")); });
    cards.scan();
    EXPECT_EQ(cards.phase(), EnrolmentModel::Waiting);
    EXPECT_FALSE(cards.mayClose());
    // This removal is dropped while the terminal waits for a card, so the two cards from before
    // plus the scanned one make 3.
    cards.remove(0); // ignored while the terminal waits
    settle(cards);
    EXPECT_EQ(cards.notice(), QStringLiteral("Card 777 saved."));
    EXPECT_EQ(cards.result(), 3);
    EXPECT_EQ(cards.tiles().last().toMap()[QStringLiteral("title")], QStringLiteral("Card 3"));
    EXPECT_EQ(credentials().cardsOf(QStringLiteral("3")), 3);
}

TEST_F(EnrolmentTest, ACardNotPresentedInTimeSuggestsTypingTheNumber)
{
    // A 100 ms capture wait makes the scan time out without any card being presented.
    credentials().captureWait = std::chrono::milliseconds(100);
    CardEnrolmentModel cards;
    open(cards);
    cards.scan();
    settle(cards);
    EXPECT_TRUE(cards.error().endsWith(QStringLiteral("\nIf scanning keeps failing, use \"Type the number\" instead.")))
        << cards.error().toStdString();
    EXPECT_EQ(cards.result(), -1);
}

TEST_F(EnrolmentTest, TypedNumbersAreDigitsOnlyUpToTwenty)
{
    // Only digits count, up to 20 of them; leading zeros are allowed, while 21 digits, a letter or
    // a space are refused.
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("0012345678"), true}, {QString(20, u'9'), true}, {QString(21, u'9'), false},
        {QStringLiteral("12a4"), false},      {QStringLiteral("12 4"), false},
    };
    CardEnrolmentModel cards;
    for (const auto& [text, accepted] : cases)
        EXPECT_EQ(cards.acceptsTyped(text), accepted) << text.toStdString();

    // On a follow-on screen the button offers skipping until a card is saved, then reads DONE.
    open(cards, true);
    EXPECT_EQ(cards.doneText(), QStringLiteral("SKIP FOR NOW"));
    // Surrounding spaces are trimmed before the number is checked and saved.
    cards.addTyped(QStringLiteral(" 0012345678 "));
    settle(cards);
    EXPECT_EQ(cards.notice(), QStringLiteral("Card 0012345678 saved."));
    EXPECT_EQ(cards.doneText(), QStringLiteral("DONE"));
}

TEST_F(EnrolmentTest, TheNextFingerGoesToTheFirstFreeSlotAndTilesCountByPlace)
{
    // Slots 1, 2 and 4 are taken, so the first free slot is 3.
    for (int slot : {1, 2, 4})
        credentials().fingerprints[QStringLiteral("3")][slot] = QStringLiteral("tmpl");
    FingerprintEnrolmentModel fingers;
    fingers.setKnownCount(3);
    open(fingers);
    ASSERT_EQ(fingers.occupied(), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(fingers.freeSlot(), 3);

    whenCapturing([this] { credentials().presentFinger(QStringLiteral("ZmluZ2Vy")); });
    fingers.scan();
    settle(fingers);
    EXPECT_EQ(fingers.notice(), QStringLiteral("Fingerprint saved.")) << fingers.error().toStdString();
    EXPECT_EQ(fingers.occupied(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(credentials().fingerprints[QStringLiteral("3")].count(3), 1u);
    // Tiles are titled by their position in the list, so the fourth fingerprint's tile reads
    // Fingerprint 4 even though it went into slot 3.
    EXPECT_EQ(fingers.tiles().last().toMap()[QStringLiteral("title")], QStringLiteral("Fingerprint 4"));
}

TEST_F(EnrolmentTest, AllTenSlotsUsedLeavesNoRoom)
{
    for (int slot = 1; slot <= 10; ++slot)
        credentials().fingerprints[QStringLiteral("3")][slot] = QStringLiteral("tmpl");
    FingerprintEnrolmentModel fingers;
    fingers.setKnownCount(10);
    open(fingers);
    // A free slot of 0 means no slot is left.
    EXPECT_EQ(fingers.freeSlot(), 0);
    EXPECT_FALSE(fingers.canAdd());
    EXPECT_EQ(fingers.limitText(), QStringLiteral("All 10 slots are used. Delete one to add another."));
    EXPECT_EQ(fingers.countText(), QStringLiteral("10 of 10 fingerprints enrolled"));
}

} // namespace
