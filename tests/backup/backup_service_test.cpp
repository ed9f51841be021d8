/*
 * Runs backups against the simulated terminal and checks what the resulting zip holds and what the
 * result reports: counts per kind, warnings naming the people whose faces, fingerprints or cards
 * could not be read, and gaps where the file lacks what the terminal holds. filesOf unpacks
 * result.bytes into a map keyed by name, and jsonOf parses one member of it. jsonOf throws from
 * map::at when that member is missing. Faults are set on the simulator before the backup runs
 * through runTask. The tests cover fingerprint slot probing, a run of failing faces ending the
 * backup, attendance scope reading only events, and how event reads respond to cancelling and to
 * firmware that refuses some searches.
 */
#include "tests/backup/backup_fixture.h"

#include "app/backup/zip_codec.h"

#include <map>

using testing_support::runTask;

namespace {

std::map<QString, QByteArray> filesOf(const BackupResult& result)
{
    std::map<QString, QByteArray> files;
    // If a name appears twice in the zip, the later entry's data replaces the earlier one.
    for (auto& [name, data] : unpackZip(result.bytes))
        files[name] = data;
    return files;
}

Json jsonOf(const std::map<QString, QByteArray>& files, const char* name)
{
    const QByteArray& bytes = files.at(QString::fromLatin1(name));
    return Json::parse(bytes.constBegin(), bytes.constEnd());
}

// The users scope with a 90-day period, used by the tests that are only about people.
const BackupOptions usersOnly{BackupScope::users, BackupPeriod::days90, true};

class FingerprintSlotTest : public BackupTest,
                            public testing::WithParamInterface<PersonFaultsModule::EmptyFinger> {};

TEST_P(FingerprintSlotTest, AsksFingersUntilTheKnownCountAndEmptySlotsSayNothing)
{
    addPerson(terminal(), QStringLiteral("7"), QStringLiteral("Ana"));
    credentials(terminal()).fingerprints[QStringLiteral("7")] = {{1, QStringLiteral("T1")},
                                                                 {3, QStringLiteral("T3")}};
    // Each parameter is one way the simulator answers for the empty slot 2. With any of them, the
    // backup must ask slots 1 to 3, keep two templates and warn about nothing.
    faults(terminal()).emptyFinger = GetParam();

    const BackupResult result = runTask(backup(usersOnly));

    EXPECT_EQ(credentials(terminal()).fingerprintQueries, 3); // fingers 1, 2 and 3
    EXPECT_EQ(result.fingerprints, 2);
    EXPECT_TRUE(result.warnings.isEmpty()) << result.warnings.join(QLatin1Char('\n')).toStdString();
    const Json templates = jsonOf(filesOf(result), "users.json")["users"][0]["fingerprints"];
    // Templates keep slot order, 1 then 3, with nothing in between for the empty slot.
    ASSERT_EQ(templates.size(), 2u);
    EXPECT_EQ(templates[0]["fingerPrintID"], 1);
    EXPECT_EQ(templates[0]["fingerData"], "T1");
    EXPECT_EQ(templates[1]["fingerPrintID"], 3);
}

INSTANTIATE_TEST_SUITE_P(EmptySlotAnswers, FingerprintSlotTest,
                         testing::Values(PersonFaultsModule::EmptyFinger::status,
                                         PersonFaultsModule::EmptyFinger::noFP,
                                         PersonFaultsModule::EmptyFinger::notExist));

TEST_F(BackupTest, FingerprintsNotFoundAreNamedWithWhatTheTerminalSaid)
{
    addPerson(terminal(), QStringLiteral("7"), QStringLiteral("Ana"));
    credentials(terminal()).fingerprints[QStringLiteral("7")] = {{2, QStringLiteral("T2")}};
    // Every fingerprint request fails with HTTP 500, so no template is kept and each probed slot's
    // answer is reported.
    terminal().setFault(QStringLiteral("/ISAPI/AccessControl/FingerPrintUpload"),
                        SimFault{.serverError = true});

    const BackupResult result = runTask(backup(usersOnly));

    EXPECT_EQ(result.fingerprints, 0);
    // The first warning counts and names the person. The second joins each slot's answer with " |
    // ", slot 1 to slot 5.
    EXPECT_EQ(result.warnings,
              QStringList({QStringLiteral("Fingerprints for 1 person could not be read: Ana (ID 7)."),
                           QStringLiteral("What the terminal said about fingerprints: slot 1: The "
                                          "device returned HTTP 500. | slot 2: The device "
                                          "returned HTTP 500. | slot 3: The device returned HTTP "
                                          "500. | slot 4: The device returned HTTP 500. | slot 5: "
                                          "The device returned HTTP 500.")}));
}

TEST_F(BackupTest, NoCardsAnsweredNoMatchIsNoWarning)
{
    addPerson(terminal(), QStringLiteral("7"), QStringLiteral("Ana"));
    // By default the simulator answers a person without cards with a no-match refusal. This
    // assertion guards that premise, and the backup must read it as zero cards and an empty array,
    // not as a warning.
    ASSERT_TRUE(credentials(terminal()).noMatchAsRefusal);

    const BackupResult result = runTask(backup(usersOnly));

    EXPECT_EQ(result.cards, 0);
    EXPECT_TRUE(result.warnings.isEmpty());
    EXPECT_EQ(jsonOf(filesOf(result), "users.json")["users"][0]["cards"], Json::array());
}

TEST_F(BackupTest, FacesThatCannotBeReadAreNamed)
{
    // IDs come from the count before each add, so the people are 1 to 5, the third has no name,
    // and each gets photo(n) where n is its ID.
    for (const char* name : {"Ana", "Ben", "", "Dan", "Eve"})
        addPerson(terminal(), QString::number(people(terminal()).users.size() + 1),
                  QString::fromUtf8(name), true);
    // Face reads for 2, 3 and 5 fail, leaving 1 and 4. The warning lists the failures in ID order
    // and names a person without a name by ID alone.
    faults(terminal()).faceReads = {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5")};

    const BackupResult result = runTask(backup(usersOnly));

    EXPECT_EQ(result.faces, 2);
    EXPECT_EQ(result.warnings, QStringList(QStringLiteral(
                                   "The face photo for 3 people could not be read: Ben (ID 2), "
                                   "ID 3, Eve (ID 5).")));
    const auto files = filesOf(result);
    EXPECT_EQ(files.at(QStringLiteral("faces/1_1.jpg")), photo(1));
    EXPECT_EQ(files.at(QStringLiteral("faces/4_4.jpg")), photo(4));
    // users[1] is Ben, whose photo failed, so his face field is null.
    EXPECT_EQ(jsonOf(files, "users.json")["users"][1]["face"], nullptr);
}

// Whatever the terminal holds and the file does not is counted by kind, each kind with its
// warning, so that the caller can say the backup fell short however the rest went.
TEST_F(BackupTest, WhatTheFileLacksIsCountedByKind)
{
    struct Case {
        const char* name;
        std::function<void(TerminalSimulator&)> fault;
        BackupGaps gaps;
        const char* warning; // the start of the one warning
    };
    const Case cases[] = {
        {"everything read", [](TerminalSimulator&) {}, {}, nullptr},
        {"a photo server that drops every connection",
         [](TerminalSimulator& sim) {
             // Every request under /LOCALS/ loses its connection, so the photos of all three
             // people are missing.
             sim.setFault(QStringLiteral("/LOCALS/*"), SimFault{.drop = true});
         },
         {.faces = 3}, "The face photo for 3 people could not be read: Ana (ID 1), Ben (ID 2)"},
        {"photo links that answer an HTML page",
         [](TerminalSimulator& sim) { sim.module<FacesModule>().photosAsHtmlPage = true; },
         {.faces = 3}, "The face photo for 3 people could not be read: Ana (ID 1), Ben (ID 2)"},
        {"fingerprints that cannot be read",
         [](TerminalSimulator& sim) {
             // Both of person 1's templates are lost, so the gap counts 2 fingerprints while the
             // warning counts 1 person.
             sim.setFault(QStringLiteral("/ISAPI/AccessControl/FingerPrintUpload"),
                          SimFault{.serverError = true});
         },
         {.fingerprints = 2}, "Fingerprints for 1 person could not be read: Ana (ID 1)."},
        {"user pages that repeat while the total says more",
         [](TerminalSimulator& sim) { sim.module<PeopleModule>().paging.claimedTotal = 300; },
         {.people = 297}, "The terminal reported 300 people but listed only 3 different ones, "
                          "so 297 are not in this backup."},
        {"card pages that stop short of the total",
         [](TerminalSimulator& sim) {
             // There is one card on the terminal and the total claims 5, so the gap is 5 − 1 = 4.
             // The people case above works the same way: 300 claimed minus 3 distinct people
             // leaves 297.
             sim.module<CredentialsModule>().cardPaging.claimedTotal = 5;
         },
         {.cards = 4},
         "The terminal reported 5 cards but gave only 1, so 4 are not in this backup."},
        {"cards that cannot be read",
         [](TerminalSimulator& sim) {
             // A failed card search gives no count at all, so this gap is the flag cardsUnread
             // rather than a number.
             sim.setFault(QStringLiteral("/ISAPI/AccessControl/CardInfo/Search"),
                          SimFault{.serverError = true});
         },
         {.cardsUnread = true}, "Cards could not be read, so none are in this backup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh terminal and its own service, so a fault from one case cannot
        // carry into the next. Each terminal has three people with faces, two templates for person
        // 1 and one card.
        auto& sim = startTerminal();
        for (const char* name : {"Ana", "Ben", "Cy"})
            addPerson(sim, QString::number(people(sim).users.size() + 1), QString::fromUtf8(name),
                      true);
        credentials(sim).fingerprints[QStringLiteral("1")] = {{1, QStringLiteral("T1")},
                                                              {2, QStringLiteral("T2")}};
        credentials(sim).cards.push_back({QStringLiteral("4001"), QStringLiteral("1")});
        c.fault(sim);
        const auto from = serviceFor(sim);

        const BackupResult result = runTask(backup(usersOnly, from.get()));

        EXPECT_EQ(result.gaps, c.gaps);
        // gaps.any() must match whether a warning is expected, so the clean case has no gap and
        // every faulty case has one.
        EXPECT_EQ(result.gaps.any(), c.warning != nullptr);
        if (!c.warning) {
            EXPECT_TRUE(result.warnings.isEmpty()) << result.warnings.join(u'\n').toStdString();
            continue;
        }
        ASSERT_FALSE(result.warnings.isEmpty());
        // Only the start of the first warning is checked, so the rest of the name list is not
        // pinned here.
        EXPECT_TRUE(result.warnings.front().startsWith(QString::fromUtf8(c.warning)))
            << result.warnings.front().toStdString();
    }
}

struct FailureRunCase {
    const char* name;
    int failingInRow;
    bool lostContact;
};

class FailureRunTest : public BackupTest, public testing::WithParamInterface<FailureRunCase> {};

TEST_P(FailureRunTest, OnlyTheEighthFailureInARowEndsTheRun)
{
    // Ten people with faces. The first failingInRow of them, counting from ID 1, fail to read one
    // after another.
    for (int i = 1; i <= 10; ++i)
        addPerson(terminal(), QString::number(i), {}, true);
    for (int i = 1; i <= GetParam().failingInRow; ++i)
        faults(terminal()).faceReads.insert(QString::number(i));

    // Eight failures in a row end the backup with the lost-contact text. No photo has been
    // downloaded by then, because the failing faces come first.
    if (GetParam().lostContact) {
        EXPECT_EQ(messageOf(backup(usersOnly)), BackupService::lostContactText());
        EXPECT_EQ(faces(terminal()).downloads, 0);
    } else {
        const BackupResult result = runTask(backup(usersOnly));
        // Seven failures followed by a success let the run go on, keeping 10 − 7 = 3 faces and
        // warning about 7 people.
        EXPECT_EQ(result.faces, 10 - GetParam().failingInRow);
        EXPECT_TRUE(result.warnings.front().startsWith(QStringLiteral("The face photo for 7 people")));
    }
}

INSTANTIATE_TEST_SUITE_P(Faces, FailureRunTest,
                         testing::Values(FailureRunCase{"SevenThenSuccess", 7, false},
                                         FailureRunCase{"Eight", 8, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackupTest, AttendanceScopeAsksNothingAboutPeople)
{
    addPerson(terminal(), QStringLiteral("7"), QStringLiteral("Ana"), true);
    credentials(terminal()).cards.push_back({QStringLiteral("123"), QStringLiteral("7")});
    // One event is years before now and one is the day before. With period `all`, both reach the
    // file, and the period starts at 2015-01-01.
    events(terminal()).add(QStringLiteral("7"), QStringLiteral("Ana"),
                           QDateTime(QDate(2016, 5, 2), QTime(8, 1)), 5, 75);
    events(terminal()).add(QStringLiteral("7"), QStringLiteral("Ana"),
                           QDateTime(QDate(2025, 3, 19), QTime(8, 2)), 5, 1);

    const BackupResult result =
        runTask(backup({BackupScope::attendance, BackupPeriod::all, true}));

    // Attendance scope must send none of the people, card, fingerprint or face searches.
    for (const char* path : {"/ISAPI/AccessControl/UserInfo/Search", "/ISAPI/AccessControl/CardInfo/Search",
                             "/ISAPI/AccessControl/FingerPrintUpload", "/ISAPI/Intelligent/FDLib/FDSearch"})
        EXPECT_EQ(requestsTo(terminal(), QString::fromLatin1(path)), 0) << path;
    EXPECT_EQ(faces(terminal()).downloads, 0);
    const auto files = filesOf(result);
    EXPECT_FALSE(files.contains(QStringLiteral("users.json")));
    EXPECT_FALSE(files.contains(QStringLiteral("users.csv")));
    EXPECT_FALSE(files.contains(QStringLiteral("shifts.json")));
    EXPECT_EQ(result.events, 2);
    EXPECT_EQ(result.users + result.faces + result.cards + result.fingerprints, 0);
    const Json manifest = jsonOf(files, "manifest.json");
    EXPECT_EQ(manifest["attendancePeriod"]["from"], "2015-01-01");
    EXPECT_EQ(manifest["attendancePeriod"]["to"], "2025-03-20");
    EXPECT_EQ(manifest["files"], Json({"attendance.csv", "attendance.json"}));
    // The last request recorded is the event search. Its startTime must begin with the period
    // start, whatever offset follows.
    const Json asked = Json::parse(terminal().requests().back().body.toStdString());
    EXPECT_TRUE(asked["AcsEventCond"]["startTime"].get<std::string>().starts_with(
        "2015-01-01T00:00:00"));
    EXPECT_TRUE(files.at(QStringLiteral("attendance.csv")).contains("2016-05-02,08:01:00,7,Ana"));
}

TEST_F(BackupTest, CancelDuringTheEventReadStopsBeforeTheNextPage)
{
    for (int i = 0; i < 100; ++i)
        events(terminal()).add(QStringLiteral("7"), {}, QDateTime(QDate(2025, 3, 19), QTime(8, 0)).addSecs(i), 5, 1);
    const auto cancel = std::make_shared<BackupCancel>();
    // Cancels as soon as a progress report shows any events read.
    const std::function<void(BackupProgress)> onProgress = [cancel](BackupProgress progress) {
        if (progress.label == QLatin1String("Reading attendance") && progress.done > 0)
            cancel->cancel();
    };

    EXPECT_EQ(messageOf(backup({BackupScope::attendance, BackupPeriod::days30, true}, nullptr,
                               cancel, onProgress)),
              QStringLiteral("Backup cancelled."));
    // Exactly one event request was sent, so the cancel took effect before the next page was asked
    // for.
    EXPECT_EQ(requestsTo(terminal(), QStringLiteral("/ISAPI/AccessControl/AcsEvent")), 1);
}

} // namespace

namespace {

// Firmware that refuses the search over every event class is asked for the access-control
// class; events already handed on from the first search must not appear twice.
TEST_F(BackupTest, TerminalThatTakesOnlyTheAccessControlClassGivesEachEventOnce)
{
    events(terminal()).refuseMajorZero = true;
    for (int i = 0; i < 40; ++i)
        events(terminal()).add(QStringLiteral("7"), {}, QDateTime(QDate(2025, 3, 19), QTime(8, 0)).addSecs(i), 5, 1);

    const BackupResult result = runTask(backup({BackupScope::attendance, BackupPeriod::days30, true}));

    // The count field and the events array must both equal the 40 added, which catches any event
    // taken twice from the two searches.
    EXPECT_EQ(result.events, 40);
    const Json attendance = jsonOf(filesOf(result), "attendance.json");
    EXPECT_EQ(attendance["count"], 40);
    EXPECT_EQ(attendance["events"].size(), 40U);
}

// Firmware that takes the search times only without the UTC offset still gives its events.
TEST_F(BackupTest, TerminalThatRefusesTimesWithAnOffsetGivesItsEvents)
{
    // The simulator refuses search times that carry an offset, and the backup must still return
    // all three events.
    events(terminal()).refuseTimeOffset = true;
    for (int i = 0; i < 3; ++i)
        events(terminal()).add(QStringLiteral("7"), {}, QDateTime(QDate(2025, 3, 19), QTime(8, 0)).addSecs(i), 5, 1);

    const BackupResult result = runTask(backup({BackupScope::attendance, BackupPeriod::days30, true}));

    EXPECT_EQ(result.events, 3);
}

// An event answer that cannot be read, or a failure of the terminal, fails the backup: it is
// neither "no events" nor a reason to ask for the access-control class only.
TEST_F(BackupTest, EventReadThatFailsFailsTheBackup)
{
    for (int i = 0; i < 3; ++i)
        events(terminal()).add(QStringLiteral("7"), {}, QDateTime(QDate(2025, 3, 19), QTime(8, 0)).addSecs(i), 5, 1);
    const BackupOptions attendance{BackupScope::attendance, BackupPeriod::days30, true};
    // One fault gives an unreadable answer and the other gives HTTP 500 on only the first request.
    // Any later request would succeed, so the expected throw shows the backup stops at the first
    // failure.
    for (const SimFault& fault : {SimFault{.malformed = true}, SimFault{.serverError = true, .times = 1}}) {
        terminal().setFault(QStringLiteral("/ISAPI/AccessControl/AcsEvent"), fault);
        EXPECT_THROW(runTask(backup(attendance)), DeviceException);
        terminal().clearFaults();
    }
    // With the faults cleared, the same backup reads all three events, so the throws came from the
    // faults alone.
    EXPECT_EQ(runTask(backup(attendance)).events, 3);
}

TEST_F(BackupTest, CardAnswerThatCannotBeReadIsAWarningNotNoCards)
{
    addPerson(terminal(), QStringLiteral("7"), QStringLiteral("Ana"));
    // A malformed answer to the card search must give zero cards and exactly one warning, not a
    // silent empty list.
    credentials(terminal()).cards.push_back({QStringLiteral("3141592653"), QStringLiteral("7")});
    terminal().setFault(QStringLiteral("/ISAPI/AccessControl/CardInfo/Search"),
                        SimFault{.malformed = true});

    const BackupResult result = runTask(backup(usersOnly));

    EXPECT_EQ(result.cards, 0);
    ASSERT_EQ(result.warnings.size(), 1);
    EXPECT_TRUE(result.warnings.front().startsWith(
        QStringLiteral("Cards could not be read, so none are in this backup: ")));
}

} // namespace
