/*
 * Tests the restore panel against a connected simulated terminal that starts with three people,
 * employee numbers 1 to 3. Each test makes a real backup through BackupService, changes the
 * terminal or the file, and opens the file in the panel. It then checks the panel's phase, preview
 * rows and confirmation or rerun texts. A typical path is backupFile, then open (which waits until
 * the panel is no longer busy), then run and a second wait, ending in the Done or Failed phase.
 */
#include "app/backup/backup_archive.h"
#include "app/backup/backup_service.h"
#include "app/screens/backup/restore_panel.h"
#include "tests/ui/connected_fixture.h"
#include "tools/terminal-sim/device_module.h"
#include "tools/terminal-sim/people_module.h"

#include <QFile>
#include <QTemporaryDir>

using testing_support::runTask;
using testing_support::waitUntil;

using namespace Qt::StringLiterals;

namespace {

class RestorePanelTest : public ConnectedTest {
protected:
    void SetUp() override
    {
        // The base setup has to run first, because the controller and terminal used below come
        // from it.
        ConnectedTest::SetUp();
        // Every helper writes into this temporary directory, so a directory that could not be made
        // would break every test.
        ASSERT_TRUE(scratch.isValid());
        panel.setController(controller.get());
        // Backups of the users scope therefore always hold exactly these three people.
        for (const char* id : {"1", "2", "3"})
            terminal().module<PeopleModule>().add({{"employeeNo", id}, {"name", "Person"}});
    }

    // A backup of the terminal as it is now, written to a file.
    QString backupFile(BackupScope scope)
    {
        // The backup is made from the terminal's current state, so anything a test changes
        // afterwards shows up as a difference in the preview.
        BackupService job(service(), LocalShiftRepository(), ShiftSeed{},
                          AppServices::instance().clock);
        // runTask blocks until the backup task ends. The cancel token is new and never triggered,
        // and progress reports are dropped.
        const BackupResult result =
            runTask(job.run(BackupOptions{scope, BackupPeriod::days30, true},
                            std::make_shared<BackupCancel>(), [](BackupProgress) {}));
        // The bytes are saved under the file name the backup itself chose, inside the scratch
        // directory.
        return write(result.fileName, result.bytes);
    }

    // EXPECT is used rather than ASSERT because gtest's ASSERT macros only work in functions that
    // return void. The path is returned even if the open failed.
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile file(scratch.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    void open(const QString& path)
    {
        // openFile works asynchronously, so the helper polls busy() with waitUntil's default
        // timeout before the caller looks at the phase.
        panel.openFile(QUrl::fromLocalFile(path));
        ASSERT_TRUE(waitUntil([&] { return !panel.busy(); }));
    }

    // Returns the value of the first row whose label matches. An absent row yields "(none)", so
    // tests can assert that a row is not shown at all.
    static QString value(const QVariantList& rows, const QString& label)
    {
        for (const QVariant& row : rows)
            if (row.toMap().value(QStringLiteral("label")).toString() == label)
                return row.toMap().value(QStringLiteral("value")).toString();
        return QStringLiteral("(none)");
    }

    QTemporaryDir scratch;
    RestorePanelModel panel;
};

TEST_F(RestorePanelTest, PreviewsAndRestoresOnlyThePeopleMissing)
{
    const QString file = backupFile(BackupScope::users);
    // After these deletions only person 1 is still on the terminal: 3 people in the file, 2
    // missing and 1 present, which are the numbers the preview must show.
    runTask(service().deleteUser(QStringLiteral("2")));
    runTask(service().deleteUser(QStringLiteral("3")));

    open(file);
    ASSERT_EQ(panel.phase(), RestorePanelModel::Preview) << panel.errorText().toStdString();
    EXPECT_EQ(panel.fileTitle(), QFileInfo(file).fileName());
    EXPECT_TRUE(panel.madeText().startsWith(QStringLiteral("Made ")));
    const QVariantList rows = panel.previewRows();
    EXPECT_EQ(value(rows, u"People in the file"_s), QStringLiteral("3"));
    EXPECT_EQ(value(rows, u"Not on the terminal yet"_s), QStringLiteral("2"));
    EXPECT_EQ(value(rows, u"Already on the terminal"_s), QStringLiteral("1"));
    EXPECT_EQ(value(rows, u"Shifts"_s), QStringLiteral("(none)"));
    EXPECT_EQ(panel.otherTerminalNotice(), QString());
    EXPECT_FALSE(panel.overwrite());
    EXPECT_TRUE(panel.canReview());
    EXPECT_EQ(panel.confirmText(), QStringLiteral("This writes to Lobby:\n"
                                                  "• Add 2 new people\n"
                                                  "• Keep 1 already on it, adding only what "
                                                  "they lack\n"
                                                  "\n"
                                                  "It cannot be undone from here."));
    // Switching overwrite on changes the line for the one person already present. It is switched
    // back so the run only adds people.
    panel.setOverwrite(true);
    EXPECT_TRUE(panel.confirmText().contains(QStringLiteral("\n• Overwrite 1 person already on it\n")));
    panel.setOverwrite(false);

    panel.run();
    // run() sets busy at once, before any work completes.
    EXPECT_TRUE(panel.busy());
    ASSERT_TRUE(waitUntil([&] { return !panel.busy(); }, std::chrono::seconds(20)));
    ASSERT_EQ(panel.phase(), RestorePanelModel::Done) << panel.errorText().toStdString();
    EXPECT_EQ(value(panel.resultRows(), u"People added"_s), QStringLiteral("2"));
    EXPECT_EQ(value(panel.resultRows(), u"Left as they were"_s), QStringLiteral("1"));
    EXPECT_EQ(value(panel.resultRows(), u"People overwritten"_s), QStringLiteral("(none)"));
    // The two added people and the one kept make the terminal whole again.
    EXPECT_EQ(terminal().module<PeopleModule>().users.size(), 3u);
}

TEST_F(RestorePanelTest, ABackupOfAnotherTerminalIsPointedOut)
{
    const QString file = backupFile(BackupScope::users);
    // The serial number is changed on the simulated device after the backup, so the file's serial
    // no longer matches the terminal's.
    for (auto& [name, text] : terminal().module<DeviceModule>().info)
        if (name == QLatin1String("serialNumber"))
            text = QStringLiteral("ANOTHER-SERIAL");
    open(file);
    ASSERT_EQ(panel.phase(), RestorePanelModel::Preview);
    EXPECT_TRUE(panel.otherTerminalNotice().startsWith(
        QStringLiteral("This backup was made from a different terminal (")));
    // Everyone is already there: nothing to write unless overwriting.
    EXPECT_FALSE(panel.canConfirm());
    panel.setOverwrite(true);
    EXPECT_TRUE(panel.canConfirm());
}

TEST_F(RestorePanelTest, AnAttendanceOnlyFileHasNothingToRestore)
{
    // An attendance-only backup carries neither people nor shifts, so the panel offers neither
    // review nor confirmation.
    open(backupFile(BackupScope::attendance));
    ASSERT_EQ(panel.phase(), RestorePanelModel::Preview);
    EXPECT_FALSE(panel.hasPeople());
    EXPECT_FALSE(panel.fileHasShifts());
    EXPECT_FALSE(panel.canReview());
    EXPECT_FALSE(panel.canConfirm());
}

TEST_F(RestorePanelTest, ShiftsAloneCanBeRestoredWhileTheirSwitchIsOn)
{
    // An everything backup includes shifts, and the shifts switch starts on for such a file.
    open(backupFile(BackupScope::everything));
    ASSERT_TRUE(panel.fileHasShifts());
    EXPECT_TRUE(panel.shifts());
    EXPECT_TRUE(panel.confirmText().contains(
        QStringLiteral("• Replace the shifts in this app with the ones in the backup")));
    EXPECT_TRUE(panel.canConfirm()); // everyone is on the terminal, but the shifts would change
    panel.setShifts(false);
    EXPECT_FALSE(panel.canConfirm());
}

TEST_F(RestorePanelTest, AFileThatIsNoBackupShowsTheReadersMessageAlone)
{
    const QByteArray bytes("just some notes, not a zip");
    QString readerMessage;
    // The reader's own message is captured first so the panel's error can be compared with it
    // exactly.
    try {
        BackupArchive::read(bytes);
    } catch (const BackupFormatException& error) {
        readerMessage = error.message();
    }
    // Guards the premise that the reader really rejects these bytes.
    ASSERT_FALSE(readerMessage.isEmpty());

    // The .zip name alone does not make the content an archive.
    open(write(QStringLiteral("notes.zip"), bytes));
    ASSERT_EQ(panel.phase(), RestorePanelModel::Failed);
    EXPECT_EQ(panel.errorText(), readerMessage);
    // Nothing was written, so no partial-restore note is shown.
    EXPECT_FALSE(panel.partlyRestoredNote());
    // pickAgain leaves the failure and returns to choosing a file.
    panel.pickAgain();
    EXPECT_EQ(panel.phase(), RestorePanelModel::Pick);
}

TEST_F(RestorePanelTest, AFileThatCannotBeReadSaysSo)
{
    // Nothing was ever written at this path, so opening it fails at the file read itself.
    open(scratch.filePath(QStringLiteral("gone.zip")));
    ASSERT_EQ(panel.phase(), RestorePanelModel::Failed);
    EXPECT_EQ(panel.errorText(), QStringLiteral("The file could not be read."));
}

TEST_F(RestorePanelTest, AWriteThatFailsSaysSomePeopleMayBeRestored)
{
    const QString file = backupFile(BackupScope::users);
    // Deleting person 1 leaves the run something to write, so it actually reaches the terminal.
    runTask(service().deleteUser(QStringLiteral("1")));
    open(file);
    ASSERT_EQ(panel.phase(), RestorePanelModel::Preview);
    // The password changes only after the preview has loaded, so the failure happens during the
    // write.
    fixture.setTerminalPassword(QStringLiteral("changed-on-the-device"));
    service().allowRetry(); // forget the held challenge: the next request logs in again
    panel.run();
    ASSERT_TRUE(waitUntil([&] { return !panel.busy(); }, std::chrono::seconds(30)));
    ASSERT_EQ(panel.phase(), RestorePanelModel::Failed);
    // The terminal's own lock report may follow.
    EXPECT_TRUE(panel.errorText().startsWith(
        QStringLiteral("The restore did not finish. The device rejected the username or password.")))
        << panel.errorText().toStdString();
    EXPECT_TRUE(panel.partlyRestoredNote());
    // The note says what another run with the options on show would do.
    EXPECT_TRUE(panel.rerunText().contains(QStringLiteral("completes anyone it left half-written")))
        << panel.rerunText().toStdString();
    // The rerun text follows the overwrite switch: with it on, a rerun rewrites everyone instead
    // of only completing the missing people.
    panel.setOverwrite(true);
    EXPECT_TRUE(panel.rerunText().contains(QStringLiteral("writes everyone in the backup again")))
        << panel.rerunText().toStdString();
}

} // namespace
