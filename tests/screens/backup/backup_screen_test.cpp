/*
 * Tests for the backup screen model, starting with its file-size text. A connected fixture
 * redirects the Downloads and temporary folders into a scratch directory, records which files are
 * shown to the user and adds one person to the simulated terminal. Each run calls start and waits
 * until the phase leaves Running, then checks the phase, figure labels, saved path and whether a
 * retry is offered. Terminal faults cover cancelling, a lost connection and a rejected login, and
 * a file blocking the Downloads path covers a failed save.
 */
#include "app/screens/backup/backup_screen.h"
#include "tests/ui/connected_fixture.h"
#include "tools/terminal-sim/people_module.h"

#include <QFile>
#include <QTemporaryDir>

using testing_support::waitUntil;

using namespace Qt::StringLiterals;

namespace {

struct SizeCase {
    qint64 bytes;
    const char* text;
};

class FileSizeTextTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FileSizeTextTest, OneDecimalBelowTenMegabytes)
{
    EXPECT_EQ(BackupScreenModel::fileSizeText(GetParam().bytes), QString::fromUtf8(GetParam().text));
}

// A megabyte here is 1,048,576 bytes. 9,961,472 bytes is 9.5 and keeps one decimal. 10,485,760 is
// exactly 10 and 12,897,485 about 12.3, and both show whole. 40,000 rounds to 0.0.
INSTANTIATE_TEST_SUITE_P(Sizes, FileSizeTextTest,
                         ::testing::Values(SizeCase{9961472, "9.5 MB"},   // 9.5 MB
                                           SizeCase{12897485, "12 MB"},   // 12.3 MB
                                           SizeCase{10485760, "10 MB"},   // exactly 10 MB
                                           SizeCase{40000, "0.0 MB"}));

class BackupScreenTest : public ConnectedTest {
protected:
    void SetUp() override
    {
        ConnectedTest::SetUp();
        ASSERT_TRUE(scratch.isValid());
        // Both folders sit under the scratch directory, which QTemporaryDir removes when the
        // fixture ends, so tests write nothing outside it.
        AppServices::instance().locations =
            std::make_shared<FixedLocations>(scratch.filePath(QStringLiteral("Downloads")),
                                             scratch.filePath(QStringLiteral("tmp")));
        files = std::make_shared<RecordingFileManager>();
        // Replaced so that showing the saved file only records its path, which tests read back
        // through shown().
        AppServices::instance().fileManager = files;
        screen.setController(controller.get());
        terminal().module<PeopleModule>().add({{"employeeNo", "1"}, {"name", "Ada"}});
    }

    void runToEnd()
    {
        screen.start();
        // Waits up to 20 seconds for the run to reach any phase other than Running.
        ASSERT_TRUE(waitUntil([&] { return screen.phase() != BackupScreenModel::Running; },
                              std::chrono::seconds(20)));
    }

    QStringList figureLabels() const
    {
        QStringList list;
        for (const QVariant& row : screen.figures())
            list << row.toMap().value(QStringLiteral("label")).toString();
        return list;
    }

    QTemporaryDir scratch;
    std::shared_ptr<RecordingFileManager> files;
    BackupScreenModel screen;
};

TEST_F(BackupScreenTest, SavesIntoDownloadsAndShowsTheFileSelected)
{
    runToEnd();
    ASSERT_EQ(screen.phase(), BackupScreenModel::Done) << screen.failedText().toStdString();
    EXPECT_EQ(figureLabels(), (QStringList{u"Users"_s, u"Face photos"_s, u"Fingerprints"_s, u"Cards"_s, u"Scans"_s,
                                           u"Shifts"_s, u"File size"_s}));
    const QString path = screen.savedPath();
    EXPECT_TRUE(path.startsWith(scratch.filePath(QStringLiteral("Downloads/vantiro_backup_Lobby_"))));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(files->shown(), QStringList{path});
    EXPECT_EQ(screen.saveError(), QString());
    EXPECT_FALSE(screen.modeSwitchShown()); // a summary is on show in back-up mode
}

TEST_F(BackupScreenTest, WithoutADownloadsFolderTheFileGoesToTheTemporaryFolder)
{
    AppServices::instance().locations =
        std::make_shared<FixedLocations>(QString(), scratch.filePath(QStringLiteral("tmp")));
    runToEnd();
    ASSERT_EQ(screen.phase(), BackupScreenModel::Done);
    // With no Downloads path, the saved file goes straight into the temporary folder.
    EXPECT_TRUE(screen.savedPath().startsWith(scratch.filePath(QStringLiteral("tmp/"))));
    EXPECT_TRUE(QFile::exists(screen.savedPath()));
}

TEST_F(BackupScreenTest, FiguresFollowTheScopeThatRan)
{
    screen.setScope(int(BackupScope::attendance));
    runToEnd();
    ASSERT_EQ(screen.phase(), BackupScreenModel::Done);
    EXPECT_EQ(figureLabels(), (QStringList{u"Scans"_s, u"File size"_s}));

    // chooseAgain returns to the options before the second run, and turning fingerprints off drops
    // that figure from the users scope.
    screen.chooseAgain();
    screen.setScope(int(BackupScope::users));
    screen.setFingerprintsIncluded(false);
    runToEnd();
    EXPECT_EQ(figureLabels(), (QStringList{u"Users"_s, u"Face photos"_s, u"Cards"_s, u"File size"_s}));
}

TEST_F(BackupScreenTest, CancellingReturnsToTheOptionsKeptAndSavesNothing)
{
    SimFault slow;
    slow.latency = std::chrono::milliseconds(100);
    // A 100 ms delay on the terminal keeps the yearly scans run going long enough to see it
    // Running and cancel it.
    terminal().setFault(QString(), slow);
    screen.setScope(int(BackupScope::attendance));
    screen.setPeriod(int(BackupPeriod::year));
    screen.start();
    ASSERT_EQ(screen.phase(), BackupScreenModel::Running);
    EXPECT_TRUE(screen.busy());
    EXPECT_FALSE(screen.modeSwitchShown());
    screen.setMode(1); // no switching away from a running backup
    EXPECT_EQ(screen.mode(), 0);
    screen.cancel();
    EXPECT_EQ(screen.progress()->label(), QStringLiteral("Stopping…"));
    ASSERT_TRUE(waitUntil([&] { return screen.phase() != BackupScreenModel::Running; }));
    EXPECT_EQ(screen.phase(), BackupScreenModel::Choose);
    EXPECT_EQ(screen.scope(), int(BackupScope::attendance));
    EXPECT_EQ(screen.period(), int(BackupPeriod::year));
    EXPECT_TRUE(files->shown().isEmpty());
    // Cancelling returns to Choose with scope and period intact and saves nothing; the Downloads
    // folder is not even created.
    EXPECT_FALSE(QDir(scratch.filePath(QStringLiteral("Downloads"))).exists());
}

TEST_F(BackupScreenTest, ASaveThatFailsKeepsTheResultAndCanBeRepeated)
{
    // A file where the Downloads folder should be: nothing can be written inside it.
    QFile blocker(scratch.filePath(QStringLiteral("Downloads")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The blocking file makes only the save fail while the backup completes, so the phase is Done
    // with a save error and no saved path.
    runToEnd();
    ASSERT_EQ(screen.phase(), BackupScreenModel::Done);
    EXPECT_TRUE(screen.saveError().startsWith(QStringLiteral("Could not save the file: ")));
    EXPECT_EQ(screen.savedPath(), QString());
    EXPECT_TRUE(files->shown().isEmpty());

    ASSERT_TRUE(QFile::remove(blocker.fileName()));
    // save() writes the result the screen already holds, without running the backup again.
    screen.save();
    EXPECT_EQ(screen.saveError(), QString());
    EXPECT_TRUE(QFile::exists(screen.savedPath()));
}

TEST_F(BackupScreenTest, ARejectedLoginOffersNoRetry)
{
    fixture.setTerminalPassword(QStringLiteral("changed-on-the-device"));
    service().allowRetry(); // forget the held challenge: the next request logs in again
    runToEnd();
    ASSERT_EQ(screen.phase(), BackupScreenModel::Failed);
    // The terminal's own lock report may follow.
    EXPECT_TRUE(screen.failedText().startsWith(
        QStringLiteral("The backup did not finish. The device rejected the username or password.")))
        << screen.failedText().toStdString();
    // Unlike the dropped connection in the next test, this login failure leaves canTryAgain false.
    EXPECT_FALSE(screen.canTryAgain());
}

TEST_F(BackupScreenTest, ALostTerminalCanBeTriedAgain)
{
    SimFault drop;
    drop.drop = true;
    terminal().setFault(QString(), drop);
    runToEnd();
    ASSERT_EQ(screen.phase(), BackupScreenModel::Failed);
    EXPECT_TRUE(screen.failedText().startsWith(QStringLiteral("The backup did not finish. ")));
    EXPECT_TRUE(screen.canTryAgain());
    terminal().clearFaults();
    runToEnd();
    EXPECT_EQ(screen.phase(), BackupScreenModel::Done);
}

TEST_F(BackupScreenTest, ABusyRestoreHidesTheModeSwitch)
{
    screen.setMode(1);
    EXPECT_TRUE(screen.modeSwitchShown());
    screen.setRestoreBusy(true);
    // A restore in progress also makes the screen busy: the mode cannot return to 0, and start()
    // leaves the phase at Choose.
    EXPECT_FALSE(screen.modeSwitchShown());
    EXPECT_TRUE(screen.busy());
    screen.setMode(0);
    EXPECT_EQ(screen.mode(), 1);
    screen.start(); // one job at a time
    EXPECT_EQ(screen.phase(), BackupScreenModel::Choose);
}

} // namespace
