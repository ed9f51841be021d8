/*
 * Tests restoring a backup archive onto a simulated terminal. Each test seeds the terminal through
 * the fixture, builds a BackupArchive by hand and runs restore through runTask. It then checks the
 * RestoreResult counters and warnings, what the terminal now stores and how many requests reached
 * each endpoint. Fault sets on the terminal make it refuse chosen writes. messageOf yields the
 * text of a restore that fails, or "(no error)" when it runs. The capacity cases set or remove the
 * usersMax figure to show that the room check comes before any write.
 */
#include "tests/backup/backup_fixture.h"

#include "app/isapi/json_read.h"
#include "app/shifts/shift_book.h"
#include "tools/terminal-sim/device_module.h"

using testing_support::runTask;

namespace {

// Only the user part is filled; cards, fingerprints and face stay empty unless a test sets them.
BackupEntry entry(const QString& employeeNo, const QString& name = {})
{
    BackupEntry e;
    e.user.employeeNo = employeeNo;
    e.user.name = name;
    return e;
}

class RestoreTest : public BackupTest {
protected:
    // Returns a pointer into the simulated people list, which the tests dereference directly, so
    // they rely on the person being on the terminal.
    const Json* stored(const QString& employeeNo) { return people(terminal()).find(employeeNo); }
};

// Person 7 is on the terminal and lacks card 123, person 8 is new, and person 9 already holds
// everything in the archive.
TEST_F(RestoreTest, PeopleOnTheTerminalKeepTheirRecordAndGetOnlyWhatTheyLack)
{
    addPerson(terminal(), QStringLiteral("7"), QStringLiteral("Ana"));
    addPerson(terminal(), QStringLiteral("9"), QStringLiteral("Cem"));
    credentials(terminal()).cards.push_back({QStringLiteral("900"), QStringLiteral("9")});
    BackupArchive archive;
    archive.entries = {entry(QStringLiteral("7"), QStringLiteral("Changed")),
                       entry(QStringLiteral("8"), QStringLiteral("Ben")),
                       entry(QStringLiteral("9"), QStringLiteral("Cem"))};
    archive.entries[0].cards = {QStringLiteral("123")};
    archive.entries[2].cards = {QStringLiteral("900")};
    // Clearing here makes the request counts below cover only the restore, not the seeding.
    terminal().clearRequests();

    const RestoreResult result = runTask(restore(archive));

    // Traced: 7 only gets card 123 (completed 1, cards 1, name kept), 8 is added, and 9 is left
    // because nothing is missing.
    EXPECT_EQ(result.completed, 1);
    EXPECT_EQ(result.left, 1);
    EXPECT_EQ(result.added, 1);
    EXPECT_EQ(result.cards, 1);
    EXPECT_EQ(stored(QStringLiteral("7"))->at("name"), "Ana");
    EXPECT_EQ(credentials(terminal()).cardsOf(QStringLiteral("7")), 1);
    EXPECT_EQ(requestsTo(terminal(), QStringLiteral("/ISAPI/AccessControl/UserInfo/Modify")), 0);
    // The person who lacks nothing costs no request of their own.
    EXPECT_EQ(requestsTo(terminal(), QStringLiteral("/ISAPI/AccessControl/CardInfo/Search")), 0);
}

// Card 111 is already held by person 7, so only 222 is sent; fingerprints and the face are
// replaced outright.
TEST_F(RestoreTest, OverwriteReplacesThePersonFaceAndTemplatesAndAddsOnlyMissingCards)
{
    addPerson(terminal(), QStringLiteral("7"), QStringLiteral("Ana"), true);
    credentials(terminal()).cards.push_back({QStringLiteral("111"), QStringLiteral("7")});
    BackupArchive archive;
    BackupEntry ana = entry(QStringLiteral("7"), QStringLiteral("Ana Maria"));
    ana.user.userType = QStringLiteral("visitor");
    ana.cards = {QStringLiteral("111"), QStringLiteral("222")};
    ana.fingerprints = {Json{{"fingerPrintID", 4}, {"fingerData", "T4"}},
                        Json{{"fingerData", "T1"}}}; // no finger number: finger 1
    ana.face = QStringLiteral("faces/1_7.jpg");
    archive.files[*ana.face] = photo(99);
    archive.entries = {ana};
    terminal().clearRequests();

    // With overwrite the archive's name and userType win over what the terminal holds.
    const RestoreResult result = runTask(restore(archive, {.overwrite = true}));

    EXPECT_EQ(result.overwritten, 1);
    EXPECT_EQ(result.faces, 1);
    EXPECT_EQ(result.fingerprints, 2);
    EXPECT_EQ(result.cards, 1);
    EXPECT_TRUE(result.warnings.isEmpty()) << result.warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stored(QStringLiteral("7"))->at("name"), "Ana Maria");
    EXPECT_EQ(stored(QStringLiteral("7"))->at("userType"), "visitor");
    EXPECT_EQ(faces(terminal()).photos.at(QStringLiteral("7")), photo(99));
    // The template without fingerPrintID is stored under finger 1 beside finger 4.
    EXPECT_EQ(credentials(terminal()).fingerprints.at(QStringLiteral("7")),
              (std::map<int, QString>{{1, QStringLiteral("T1")}, {4, QStringLiteral("T4")}}));
    EXPECT_EQ(credentials(terminal()).cardsOf(QStringLiteral("7")), 2);
    // Exactly one card write, for 222, shows that the held card 111 was skipped.
    EXPECT_EQ(requestsTo(terminal(), QStringLiteral("/ISAPI/AccessControl/CardInfo/Record")), 1);
}

// The entry has no validity, so the restore fills one in: the expected values show a fixture clock
// of 2025-03-20, from that day's midnight to 23:59:59 ten years later.
TEST_F(RestoreTest, MissingValidityRunsFromTodayForTenYears)
{
    BackupArchive archive;
    archive.entries = {entry(QStringLiteral("7"))};

    runTask(restore(archive));

    const Json& valid = stored(QStringLiteral("7"))->at("Valid");
    EXPECT_EQ(valid["beginTime"], "2025-03-20T00:00:00");
    EXPECT_EQ(valid["endTime"], "2035-03-20T23:59:59");
}

TEST_F(RestoreTest, RefusedPeopleAreNamedAndTheirCredentialsNotSent)
{
    BackupArchive archive;
    // Eleven refused, never eight in a row: every fifth person is accepted.
    int refused = 0;
    // Traced: i runs 1 to 13; 5 and 10 are accepted and the other eleven are refused, so no eight
    // refusals are ever consecutive.
    for (int i = 1; refused < 11; ++i) {
        archive.entries.push_back(entry(QString::number(i), QStringLiteral("P") + QString::number(i)));
        archive.entries.back().cards = {QStringLiteral("C") + QString::number(i)};
        if (i % 5 != 0) {
            faults(terminal()).personWrites.insert(QString::number(i));
            ++refused;
        }
    }

    const RestoreResult result = runTask(restore(archive));

    // Entries 5 and 10 give the two added people and their two cards.
    EXPECT_EQ(result.failed, 11);
    EXPECT_EQ(result.added, 2);
    EXPECT_EQ(result.cards, 2);
    ASSERT_EQ(result.warnings.size(), 1);
    const QString& warning = result.warnings.front();
    EXPECT_TRUE(warning.startsWith(QStringLiteral("11 people could not be restored (P1 (ID 1): ")))
        << warning.toStdString();
    // Nine "; P" separators mean ten names are listed and the eleventh is summed up as "and 1
    // more".
    EXPECT_EQ(warning.count(QStringLiteral("; P")), 9);
    EXPECT_TRUE(warning.endsWith(QStringLiteral("; and 1 more)"))) << warning.toStdString();
}

// Eight refusals in a row end the restore as lost contact, so person 9 is never written and
// nothing stays on the terminal.
TEST_F(RestoreTest, EightRefusedInARowIsLostContact)
{
    BackupArchive archive;
    for (int i = 1; i <= 9; ++i) {
        archive.entries.push_back(entry(QString::number(i)));
        if (i <= 8)
            faults(terminal()).personWrites.insert(QString::number(i));
    }
    EXPECT_EQ(messageOf(restore(archive)), RestoreService::lostContactText());
    EXPECT_EQ(people(terminal()).users.size(), 0u);
}

// Three separate refusals: the face upload for 7 is faulted, finger 11 is answered with
// badParameters, and card 111 already belongs to "other".
TEST_F(RestoreTest, RefusedPhotosTemplatesAndCardsAreWarnedAbout)
{
    addPerson(terminal(), QStringLiteral("other"));
    credentials(terminal()).cards.push_back({QStringLiteral("111"), QStringLiteral("other")});
    faults(terminal()).faceUploads.insert(QStringLiteral("7"));
    BackupArchive archive;
    BackupEntry ana = entry(QStringLiteral("7"), QStringLiteral("Ana"));
    ana.cards = {QStringLiteral("111")};
    ana.fingerprints = {Json{{"fingerPrintID", 11}, {"fingerData", "T"}}};
    ana.face = QStringLiteral("faces/1_7.jpg");
    archive.files[*ana.face] = photo(1);
    archive.entries = {ana};

    const RestoreResult result = runTask(restore(archive));

    EXPECT_EQ(result.added, 1);
    // One warning per kind, in order: photos, fingerprints, then cards.
    EXPECT_EQ(result.warnings,
              QStringList({QStringLiteral("The photo of 1 person was refused by the terminal (Ana "
                                          "(ID 7): faceLibraryFull - img)"),
                           QStringLiteral("1 fingerprint was refused by the terminal. Templates "
                                          "from a different terminal model may not be accepted; "
                                          "those people enrol again (Ana (ID 7) (finger 11): "
                                          "badParameters - fingerPrintID)"),
                           QStringLiteral("1 card was not added, usually because the card number "
                                          "is already registered to someone else.")}));
}

// An archive with shifts but no entries must still restore the shifts and send no person writes.
TEST_F(RestoreTest, ShiftsOnlyBackupReplacesTheShifts)
{
    BackupArchive archive;
    Shift night;
    night.id = QStringLiteral("night");
    night.name = QStringLiteral("Night");
    night.start = 1320;
    night.end = 360;
    archive.shifts = ShiftData{{night}, night.id, {}};

    const RestoreResult result = runTask(restore(archive));

    EXPECT_TRUE(result.shiftsRestored);
    EXPECT_EQ(result.added + result.left + result.failed, 0);
    EXPECT_EQ(requestsTo(terminal(), QStringLiteral("/ISAPI/AccessControl/UserInfo/Record")), 0);
    // What the restore stored, as any program of this user reads it.
    const std::unique_ptr<ShiftBook> stored = ShiftBook::shared(service->config().id);
    // The shift book has to be loaded before data() is compared with the archive.
    runTask(stored->ensureLoaded());
    EXPECT_EQ(stored->data(), *archive.shifts);
}

// A cancel raised before the run stops it before the first person, and the shifts are not written
// either.
TEST_F(RestoreTest, CancelStopsBeforeTheNextPersonAndKeepsTheShifts)
{
    BackupArchive archive;
    archive.entries = {entry(QStringLiteral("1")), entry(QStringLiteral("2"))};
    archive.shifts = ShiftData::initial(5, 600, {1});
    const auto cancel = std::make_shared<BackupCancel>();
    cancel->cancel();

    const RestoreResult result = runTask(restore(archive, {}, nullptr, cancel));

    EXPECT_EQ(result.added, 0);
    EXPECT_FALSE(result.shiftsRestored);
    EXPECT_EQ(result.warnings, QStringList(QStringLiteral(
                                   "The restore was cancelled part way. People after the point "
                                   "it stopped were not restored.")));
}

// One capacity scenario; name also names the generated test.
struct RoomCase {
    const char* name;
    std::optional<qint64> terminalHolds; // none: the terminal does not say
    int inBackup;                        // person "1" of them is on the terminal already
    bool overwrite;
    const char* refusal; // none: the restore runs
};

// Runs the RestoreTest fixture once per RoomCase.
class RestoreRoomTest : public RestoreTest, public testing::WithParamInterface<RoomCase> {};

// A terminal that runs full part way refuses the rest one by one, and one made to hold more
// than is read back from it can no longer be listed, backed up or restored.
TEST_P(RestoreRoomTest, PeopleBeyondTheTerminalsRoomAreRefusedBeforeAnythingIsWritten)
{
    // usersMax is the figure the restore reads as the terminal's capacity; erasing it models a
    // terminal that does not report one.
    DeviceModule& device = terminal().module<DeviceModule>();
    if (GetParam().terminalHolds)
        device.figures[QStringLiteral("usersMax")] = *GetParam().terminalHolds;
    else
        device.figures.erase(QStringLiteral("usersMax"));
    addPerson(terminal(), QStringLiteral("1"), QStringLiteral("On it"));
    BackupArchive archive;
    for (int i = 1; i <= GetParam().inBackup; ++i)
        archive.entries.push_back(entry(QString::number(i), QStringLiteral("P") + QString::number(i)));
    // The duplicate "2" must be counted once when the room needed is worked out.
    archive.entries.push_back(entry(QStringLiteral("2"))); // twice in the file, one person

    const QString message = messageOf(restore(archive, {.overwrite = GetParam().overwrite}));

    // A refused restore leaves only the seeded person 1 and sends no add or modify request at all.
    if (GetParam().refusal) {
        EXPECT_EQ(message, QString::fromUtf8(GetParam().refusal));
        EXPECT_EQ(people(terminal()).users.size(), 1u);
        for (const char* write : {"/ISAPI/AccessControl/UserInfo/Record",
                                  "/ISAPI/AccessControl/UserInfo/Modify"})
            EXPECT_EQ(requestsTo(terminal(), QString::fromLatin1(write)), 0) << write;
    } else {
        EXPECT_EQ(message, QStringLiteral("(no error)"));
        // Entry "2" is always in the archive, so even a backup of one person leaves at least two
        // on the terminal.
        EXPECT_EQ(people(terminal()).users.size(), size_t(std::max(GetParam().inBackup, 2)));
    }
}

// Traced: room is usersMax minus the one present; OneTooMany needs new 2 to 5, that is 4 against
// room 3, while FullTerminal needs 1 against room 0.
INSTANTIATE_TEST_SUITE_P(
    Capacity, RestoreRoomTest,
    testing::Values(
        RoomCase{"FillsTheTerminal", 4, 4, false, nullptr},
        RoomCase{"OverwrittenPeopleNeedNoRoom", 4, 4, true, nullptr},
        RoomCase{"OneTooMany", 4, 5, true,
                 "This backup would add 4 people to the terminal, which has room for 3 more. "
                 "Nothing was restored."},
        RoomCase{"FullTerminal", 1, 2, false,
                 "This backup would add 1 person to the terminal, which has room for 0 more. "
                 "Nothing was restored."},
        RoomCase{"UnreportedCapacity", std::nullopt, 40, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
