/*
 * Runs the command-line tool against a demo terminal to manage people, their photos, cards and
 * fingerprints, and to read events. The PeopleCli fixture writes a seed that makes the terminal's
 * reader present a card after 100 ms, then starts a fresh terminal for each test. Its run puts the
 * terminal's address first and passes the right password. Tests check exit codes and exact
 * messages, then read JSON output to confirm what the terminal holds after each change. One test
 * starts its own terminals with injected faults, to see what the tool reports when answers are
 * lost, cut short or refused.
 */
#include "tests/e2e/e2e_support.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

// The demo terminal, with readers that present a card or finger after a moment.
class PeopleCli : public testing::Test {
protected:
    // The card number is pasted into the seed JSON, so a subclass can make the reader present
    // another card; the pointer is kept, which is fine for the string literals passed here.
    explicit PeopleCli(const char* capturedCard = "5550001") : _capturedCard(capturedCard) {}

    // Done in SetUp rather than the constructor, so ASSERT_TRUE can stop the test when the seed
    // cannot be written.
    void SetUp() override
    {
        QFile seed(_dir.filePath(QStringLiteral("seed.json")));
        ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
        seed.write(R"({"credentials": {"capture": {"presentAfterMs": 100, "card": ")" +
                   QByteArray(_capturedCard) + R"("}}})");
        seed.close();
        // Held by pointer because the terminal can only start once the seed exists, and
        // TerminalProcess can be neither moved nor assigned.
        terminal = std::make_unique<TerminalProcess>(
            QStringList{QStringLiteral("--demo"), QStringLiteral("--seed"), seed.fileName()});
    }

    CliResult run(QStringList args)
    {
        // The address goes first, so each test passes only the subcommand and its options.
        args = QStringList{QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                           QStringLiteral("--port"), QString::number(terminal->port())} +
               args;
        return user.run(args, terminal->password());
    }
    // Files a test writes or reads go in the fixture's temporary directory.
    QString path(const QString& name) const { return _dir.filePath(name); }

    std::unique_ptr<TerminalProcess> terminal;
    CliUser user;

private:
    const char* _capturedCard;
    QTemporaryDir _dir;
};

// Lists people and checks that each status appears and that the first record has every expected
// field.
TEST_F(PeopleCli, ListsPeopleWithTheirAccessStatus)
{
    const CliResult list = run({QStringLiteral("--json"), QStringLiteral("users"),
                                QStringLiteral("list")});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    const auto people = list.json();
    // The demo holds at least 35 people, and the four statuses must all occur among them and no
    // other.
    ASSERT_GE(people.size(), 35u);
    std::set<std::string> statuses;
    for (const auto& person : people)
        statuses.insert(person["status"].get<std::string>());
    EXPECT_EQ(statuses, (std::set<std::string>{"active", "notYetValid", "expired", "blocked"}));
    // Only the first person's record is checked for the full set of fields.
    for (const char* key : {"employeeNo", "name", "userType", "gender", "beginTime", "endTime",
                            "numOfFace", "localUIRight", "faceURL", "numOfFP"})
        EXPECT_TRUE(people[0].contains(key)) << key;
}

TEST_F(PeopleCli, PersonIsAddedWithPhotoEditedAndDeleted)
{
    // Person 1's face photo is fetched into a file, giving a real image to upload.
    const QString photo = path(QStringLiteral("face.jpg"));
    const CliResult saved = run({QStringLiteral("faces"), QStringLiteral("get"),
                                 QStringLiteral("1"), QStringLiteral("--out"), photo});
    ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();

    // Adds person 900 with a validity period, the admin flag and the photo.
    const CliResult added = run({QStringLiteral("users"), QStringLiteral("add"),
                                 QStringLiteral("900"), QStringLiteral("--name"),
                                 QStringLiteral("Mara Quist"), QStringLiteral("--gender"),
                                 QStringLiteral("female"), QStringLiteral("--admin"),
                                 QStringLiteral("--from"), QStringLiteral("2025-01-01"),
                                 QStringLiteral("--to"), QStringLiteral("2036-06-30"),
                                 QStringLiteral("--photo"), photo});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    auto shown = run({QStringLiteral("--json"), QStringLiteral("users"), QStringLiteral("show"),
                      QStringLiteral("900")})
                     .json();
    EXPECT_EQ(shown["name"], "Mara Quist");
    // --to 2036-06-30 is stored as the last second of that day.
    EXPECT_EQ(shown["endTime"], "2036-06-30T23:59:59");
    // --admin shows up as localUIRight true, and the uploaded photo as one face.
    EXPECT_EQ(shown["localUIRight"], true);
    EXPECT_EQ(shown["numOfFace"], 1);

    // Setting the type to blackList shows up as status blocked, while the name stays as it was.
    ASSERT_EQ(run({QStringLiteral("users"), QStringLiteral("edit"), QStringLiteral("900"),
                   QStringLiteral("--type"), QStringLiteral("blackList")})
                  .exitCode,
              0);
    shown = run({QStringLiteral("--json"), QStringLiteral("users"), QStringLiteral("show"),
                 QStringLiteral("900")})
                .json();
    EXPECT_EQ(shown["status"], "blocked");
    EXPECT_EQ(shown["name"], "Mara Quist");

    ASSERT_EQ(run({QStringLiteral("users"), QStringLiteral("delete"), QStringLiteral("900")}).exitCode, 0);
    // After the delete, show fails with exit code 1 and names the missing Employee ID.
    const CliResult gone = run({QStringLiteral("users"), QStringLiteral("show"), QStringLiteral("900")});
    EXPECT_EQ(gone.exitCode, 1);
    EXPECT_EQ(gone.err.trimmed(), QStringLiteral("No person with Employee ID 900 on the device."));
    // The terminal would take a second delete as done; the tool says there is nobody to delete.
    const CliResult again = run({QStringLiteral("users"), QStringLiteral("delete"), QStringLiteral("900")});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err.trimmed(), gone.err.trimmed());
}

// The person is on the terminal when its photo fails, however the upload failed: the message
// says so and what is known of the photo. An answer lost after the terminal made the change is
// no failure: the tool reads what the terminal holds and carries on from there.
TEST_F(PeopleCli, AddWithAPhotoReportsWhatTheTerminalHolds)
{
    const QString photo = path(QStringLiteral("face.jpg"));
    ASSERT_EQ(run({QStringLiteral("faces"), QStringLiteral("get"), QStringLiteral("1"),
                   QStringLiteral("--out"), photo})
                  .exitCode,
              0);
    const QString record = QStringLiteral("/ISAPI/AccessControl/UserInfo/Record:1");
    const QString upload = QStringLiteral("/ISAPI/Intelligent/FDLib/FaceDataRecord*:1");
    // One fault scenario: the terminal's fault arguments, the exit code, the start of the error
    // message and whether the photo ends up saved.
    struct Case {
        const char* name;
        QStringList faults;
        int exitCode;
        const char* err; // the start of it
        bool photoSaved;
    };
    // An empty expected message matches any output, since only that many leading characters are
    // compared.
    const Case cases[] = {
        {"the answers to the add and to the photo lost after both were made",
         {QStringLiteral("--lose-answer"), record, QStringLiteral("--lose-answer"), upload}, 0, "",
         true},
        {"the photo's answer cut short after it was saved", {QStringLiteral("--cut-short"), upload},
         0, "", true},
        {"the photo's answer lost and the photos unreadable",
         {QStringLiteral("--lose-answer"), upload, QStringLiteral("--drop"),
          QStringLiteral("/ISAPI/Intelligent/FDLib/FDSearch")},
         1,
         "Ines (951) was added; whether its photo was saved is not known: The device's answer to "
         "a change was lost, so the device may have made the change.",
         true},
        {"the photo refused", {QStringLiteral("--server-error"), upload}, 1,
         "Ines (951) was added without a photo: ", false},
    };
    // Each case starts its own terminal, without --demo, so person 951 is added to a terminal that
    // does not yet hold it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TerminalProcess faulty(c.faults);
        const QStringList at{QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                             QStringLiteral("--port"), QString::number(faulty.port())};
        const CliResult added = user.run(
            at + QStringList{QStringLiteral("users"), QStringLiteral("add"), QStringLiteral("951"),
                             QStringLiteral("--name"), QStringLiteral("Ines"),
                             QStringLiteral("--photo"), photo},
            faulty.password());
        EXPECT_EQ(added.exitCode, c.exitCode) << added.err.toStdString();
        const QString start = QString::fromUtf8(c.err);
        // left(0) is empty, so for a case with "" only the exit code and the later checks matter.
        EXPECT_EQ(added.err.trimmed().left(start.size()), start) << added.err.toStdString();
        // Only a successful add must print the confirmation on standard output.
        if (c.exitCode == 0) {
            EXPECT_EQ(added.out.trimmed(), QStringLiteral("Added Ines (951)."));
        }
        // In every case the person is on the terminal afterwards, whatever the add reported.
        EXPECT_EQ(user.run(at + QStringList{QStringLiteral("users"), QStringLiteral("show"),
                                            QStringLiteral("951")},
                           faulty.password())
                      .exitCode,
                  0);
        const CliResult saved = user.run(
            at + QStringList{QStringLiteral("faces"), QStringLiteral("get"), QStringLiteral("951"),
                             QStringLiteral("--out"), path(QStringLiteral("saved.jpg"))},
            faulty.password());
        // photoSaved decides whether fetching 951's photo succeeds (0) or fails (1); only the
        // refused upload leaves no photo.
        EXPECT_EQ(saved.exitCode, c.photoSaved ? 0 : 1) << saved.err.toStdString();
    }
}

TEST_F(PeopleCli, BadInputIsRefusedBeforeAnythingIsSent)
{
    // A file named .jpg that holds plain text, so the tool must look at the contents rather than
    // the name.
    QFile notAnImage(path(QStringLiteral("notes.jpg")));
    ASSERT_TRUE(notAnImage.open(QIODevice::WriteOnly));
    notAnImage.write("shopping list: milk, bread");
    notAnImage.close();
    const CliResult photo = run({QStringLiteral("users"), QStringLiteral("add"),
                                 QStringLiteral("901"), QStringLiteral("--name"),
                                 QStringLiteral("X"), QStringLiteral("--photo"),
                                 notAnImage.fileName()});
    // Refused with exit code 1, and show for 901 then fails too, so nothing was added.
    EXPECT_EQ(photo.exitCode, 1);
    EXPECT_EQ(photo.err.trimmed(), QStringLiteral("Unsupported image file"));
    EXPECT_EQ(run({QStringLiteral("users"), QStringLiteral("show"), QStringLiteral("901")}).exitCode, 1);

    // A card number mixing digits, a dash and letters in this order is refused as bad input, exit
    // code 2, with a message about digits.
    const CliResult card = run({QStringLiteral("cards"), QStringLiteral("add"), QStringLiteral("2"),
                                QStringLiteral("12-AB")});
    EXPECT_EQ(card.exitCode, 2);
    EXPECT_TRUE(card.err.contains(QStringLiteral("digits"))) << card.err.toStdString();

    // QString() passes an empty argument; the edit is refused with exit code 2.
    const CliResult unnamed = run({QStringLiteral("users"), QStringLiteral("edit"),
                                   QStringLiteral("1"), QStringLiteral("--name"), QString()});
    EXPECT_EQ(unnamed.exitCode, 2);
    EXPECT_TRUE(unnamed.err.contains(QStringLiteral("--name must not be empty")))
        << unnamed.err.toStdString();
    // Person 1 still has a non-empty name, so the refused edit changed nothing.
    EXPECT_NE(run({QStringLiteral("--json"), QStringLiteral("users"), QStringLiteral("show"),
                   QStringLiteral("1")})
                  .json()["name"],
              "");
}

// The terminal's own reader enrols cards with letters; they must be revocable like any other.
class LetterCardCli : public PeopleCli {
protected:
    LetterCardCli() : PeopleCli("AB-7731") {}
};

TEST_F(LetterCardCli, CardReadAtTheTerminalIsListedAndDeleted)
{
    // capture for person 3 stores the card the reader presents.
    ASSERT_EQ(run({QStringLiteral("cards"), QStringLiteral("capture"), QStringLiteral("3")}).exitCode,
              0);
    const QStringList listCards = {QStringLiteral("--json"), QStringLiteral("cards"),
                                   QStringLiteral("list"), QStringLiteral("3")};
    auto cards = run(listCards).json();
    // cards list returns a JSON array of card numbers, searched here for the captured one.
    EXPECT_NE(std::find(cards.begin(), cards.end(), "AB-7731"), cards.end());

    const CliResult deleted =
        run({QStringLiteral("cards"), QStringLiteral("delete"), QStringLiteral("AB-7731")});
    EXPECT_EQ(deleted.exitCode, 0) << deleted.err.toStdString();
    cards = run(listCards).json();
    EXPECT_EQ(std::find(cards.begin(), cards.end(), "AB-7731"), cards.end());

    // Delete still refuses a space, 21 digits and an underscore with exit code 2, so accepting the
    // letter card widens the accepted form only that far.
    for (const char* bad : {"AB 7731", "123456789012345678901", "AB_7731"}) {
        const CliResult refused =
            run({QStringLiteral("cards"), QStringLiteral("delete"), QString::fromLatin1(bad)});
        EXPECT_EQ(refused.exitCode, 2) << bad;
    }
}

TEST_F(PeopleCli, CardAndFingerAreEnrolledAtTheTerminal)
{
    const CliResult card = run({QStringLiteral("--json"), QStringLiteral("cards"),
                                QStringLiteral("capture"), QStringLiteral("3")});
    ASSERT_EQ(card.exitCode, 0) << card.err.toStdString();
    // The captured number comes from the fixture's seed, "5550001" by default.
    EXPECT_EQ(card.json()["cardNo"], "5550001");
    const auto cards = run({QStringLiteral("--json"), QStringLiteral("cards"), QStringLiteral("list"),
                            QStringLiteral("3")})
                           .json();
    EXPECT_NE(std::find(cards.begin(), cards.end(), "5550001"), cards.end());
    // The same card a second time is refused by the terminal.
    const CliResult again = run({QStringLiteral("cards"), QStringLiteral("add"), QStringLiteral("4"),
                                 QStringLiteral("5550001")});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err.trimmed(), QStringLiteral("That card is already registered on the device "
                                                  "(to this person or someone else)."));
    // The card is deleted so the rest of the test starts from the seed's cards.
    EXPECT_EQ(run({QStringLiteral("cards"), QStringLiteral("delete"), QStringLiteral("5550001")})
                  .exitCode,
              0);

    // Person 5 has fingers 1 and 2: the next capture takes the first free slot.
    const CliResult finger = run({QStringLiteral("--json"), QStringLiteral("fingerprints"),
                                  QStringLiteral("capture"), QStringLiteral("5")});
    ASSERT_EQ(finger.exitCode, 0) << finger.err.toStdString();
    EXPECT_EQ(finger.json()["slot"], 3);
    // Deleting finger 1 leaves slots 2 and 3, so a freed slot stays empty until another capture.
    ASSERT_EQ(run({QStringLiteral("fingerprints"), QStringLiteral("delete"), QStringLiteral("5"),
                   QStringLiteral("1")})
                  .exitCode,
              0);
    EXPECT_EQ(run({QStringLiteral("--json"), QStringLiteral("fingerprints"), QStringLiteral("list"),
                   QStringLiteral("5")})
                  .json(),
              nlohmann::ordered_json::parse("[2, 3]"));
}

TEST_F(PeopleCli, EventsOfOnePersonNewestFirst)
{
    // The period is the last 14 days up to today.
    const QString from = QDate::currentDate().addDays(-14).toString(Qt::ISODate);
    const QString to = QDate::currentDate().toString(Qt::ISODate);
    const CliResult result = run({QStringLiteral("--json"), QStringLiteral("events"),
                                  QStringLiteral("--from"), from, QStringLiteral("--to"), to,
                                  QStringLiteral("--person"), QStringLiteral("2")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const auto json = result.json();
    // truncated false means every matching event was read.
    EXPECT_EQ(json["truncated"], false);
    const auto& events = json["events"];
    ASSERT_GT(events.size(), 10u);
    // Every event belongs to person 2. Times are compared as strings, which orders them correctly
    // while they share one fixed format, newest first.
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i]["employeeNo"], "2");
        if (i > 0) {
            EXPECT_GE(events[i - 1]["time"].get<std::string>(), events[i]["time"].get<std::string>());
        }
    }
    // The first event must carry the label, method and failure fields the tool adds.
    EXPECT_TRUE(events[0].contains("label") && events[0].contains("method") &&
                events[0].contains("failure"));

    // A capped read keeps the newest events of the period, not its first days.
    const auto all = run({QStringLiteral("--json"), QStringLiteral("events"),
                          QStringLiteral("--from"), from, QStringLiteral("--to"), to,
                          QStringLiteral("--cap"), QStringLiteral("1000000")})
                         .json()["events"];
    // With a cap of 40 the tool keeps the 40 newest events, so the i-th capped time equals the
    // i-th time of the full, newest-first listing.
    const CliResult capped = run({QStringLiteral("--json"), QStringLiteral("events"),
                                  QStringLiteral("--from"), from, QStringLiteral("--to"), to,
                                  QStringLiteral("--cap"), QStringLiteral("40")});
    EXPECT_EQ(capped.json()["truncated"], true);
    ASSERT_EQ(capped.json()["events"].size(), 40u);
    // The full listing must exceed 40, or the cap would not truncate anything.
    ASSERT_GT(all.size(), 40u);
    for (size_t i = 0; i < 40; ++i)
        EXPECT_EQ(capped.json()["events"][i]["time"], all[i]["time"]) << i;
    // The warning gives the total found: with 523 events in all it reads "Only the newest 40 of
    // 523 events were read".
    EXPECT_TRUE(capped.err.contains(QStringLiteral("Only the newest 40 of %1 events were read")
                                        .arg(all.size())))
        << capped.err.toStdString();
}

} // namespace
