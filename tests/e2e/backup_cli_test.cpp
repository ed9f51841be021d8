/*
 * Backs up a demo terminal with the command-line tool, restores into an empty simulated terminal,
 * and checks the runs that fall short: signals that stop a backup or restore, terminals that
 * refuse or garble photos, files that are no backup, and how --keep prunes older backup files.
 * BackupCli starts one terminal with demo data and one empty one and always addresses them by host
 * and port, never by a saved name. peopleIn unpacks a backup zip into the users list and photos so
 * that two backups can be compared after a restore round trip. Tests that must interrupt a run
 * start the tool as a child process with user.start, send it a signal, and collect its output with
 * CliUser::finish.
 */
#include "tests/e2e/e2e_support.h"

#include "app/backup/zip_codec.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <map>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

// A demo terminal backed up with the command-line tool and restored into an empty one.
class BackupCli : public testing::Test {
protected:
    CliResult on(const TerminalProcess& terminal, QStringList args)
    {
        return user.run(QStringList{QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                                    QStringLiteral("--port"), QString::number(terminal.port())} +
                            args,
                        terminal.password());
    }

    // demo holds the people to back up; empty receives the restores, so every person in the backup
    // counts as added there.
    TerminalProcess demo{{QStringLiteral("--demo")}};
    TerminalProcess empty;
    CliUser user;
};

TEST_F(BackupCli, BacksUpIntoAFolderAndRestoresAfterThePreview)
{
    // The trailing slash marks the --out value as a folder, so the tool picks the file name; the
    // test only checks that the file lies in that folder and ends in .zip.
    const QString folder = QDir(user.home()).filePath(QStringLiteral("backups/"));
    const CliResult backup = on(demo, {QStringLiteral("--json"), QStringLiteral("backup"),
                                       QStringLiteral("--period"), QStringLiteral("30"),
                                       QStringLiteral("--out"), folder});
    ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
    const auto summary = backup.json();
    const QString file = QString::fromStdString(summary["file"].get<std::string>());
    EXPECT_TRUE(file.startsWith(folder) && file.endsWith(QStringLiteral(".zip")))
        << file.toStdString();
    const int people = summary["counts"]["users"].get<int>();
    EXPECT_GT(people, 0);

    // The preview is run against the empty terminal and must list every person under "Not on the
    // terminal yet", matched with its exact column spacing.
    const CliResult preview = on(empty, {QStringLiteral("restore"), file, QStringLiteral("--dry-run")});
    ASSERT_EQ(preview.exitCode, 0) << preview.err.toStdString();
    EXPECT_TRUE(preview.out.contains(QStringLiteral("Not on the terminal yet   ") +
                                     QString::number(people)))
        << preview.out.toStdString();

    // Off a terminal nothing asks, so nothing is written without --yes.
    EXPECT_EQ(on(empty, {QStringLiteral("restore"), file}).exitCode, 2);

    // With --yes every person is added and none fails.
    const CliResult restore =
        on(empty, {QStringLiteral("--json"), QStringLiteral("restore"), file, QStringLiteral("--yes")});
    ASSERT_EQ(restore.exitCode, 0) << restore.err.toStdString();
    EXPECT_EQ(restore.json()["added"], people);
    EXPECT_EQ(restore.json()["failed"], 0);
    // Shifts belong to a saved terminal; one named by its address only gets none.
    EXPECT_TRUE(restore.err.contains(QStringLiteral("Shifts are kept for saved terminals only")))
        << restore.err.toStdString();

    // A terminal that refuses every photo: the people are there, and the run says it fell short.
    const TerminalProcess noPhotos({QStringLiteral("--server-error"),
                                    QStringLiteral("/ISAPI/Intelligent/FDLib/FaceDataRecord*")});
    // Every face record request to this terminal fails, so people are added but no photo is, and
    // exit 1 with warnings reports the shortfall while the JSON still gives the counts.
    const CliResult partly = on(noPhotos, {QStringLiteral("--json"), QStringLiteral("restore"), file,
                                           QStringLiteral("--yes")});
    EXPECT_EQ(partly.exitCode, 1);
    EXPECT_EQ(partly.json()["added"], people);
    EXPECT_EQ(partly.json()["faces"], 0);
    EXPECT_FALSE(partly.json()["warnings"].empty());
}

// Ctrl-C, `kill` and a closed terminal window stop a backup alike.
class StoppedBackup : public BackupCli, public testing::WithParamInterface<int> {};

TEST_P(StoppedBackup, WhileTheEventsAreReadLeavesNoFile)
{
    // Each page of events takes half a second, so the read is still going when the signal comes;
    // the terminal logs each request it is asked, so the signal comes once the read began.
    qputenv("QT_LOGGING_RULES", "vantiro.terminal.debug=true");
    // The logging rule is set only while this terminal starts and cleared before the backup
    // process is started.
    TerminalProcess slow{{QStringLiteral("--demo"), QStringLiteral("--slow"),
                          QStringLiteral("/ISAPI/AccessControl/AcsEvent:500")}};
    qunsetenv("QT_LOGGING_RULES");
    const QString folder = QDir(user.home()).filePath(QStringLiteral("backups"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto backup = user.start(
        {QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
         QString::number(slow.port()), QStringLiteral("backup"), QStringLiteral("--scope"),
         QStringLiteral("attendance"), QStringLiteral("--out"), folder},
        slow.password());
    // Waits up to ten seconds for the process to start before watching the terminal's log.
    ASSERT_TRUE(backup->waitForStarted(10000));
    // Polls the log every 50 ms for up to 30 seconds until the events request appears; on timeout
    // the loop just ends and the next assertion checks that the backup is still running.
    QDeadlineTimer enough(std::chrono::seconds(30));
    const QString eventsRead = QStringLiteral("/ISAPI/AccessControl/AcsEvent");
    while (!slow.log().contains(eventsRead) && !enough.hasExpired())
        QThread::msleep(50);
    // If the backup had already ended, the signal would stop nothing, so the test fails here and
    // shows stderr.
    ASSERT_EQ(backup->state(), QProcess::Running) << backup->readAllStandardError().toStdString();

    ::kill(pid_t(backup->processId()), GetParam());
    // GetParam is SIGINT, SIGTERM or SIGHUP; finish then collects the exit code and output of the
    // stopped run.
    const CliResult result = CliUser::finish(*backup);

    // Whatever the signal, the run exits 1, says it was cancelled, and leaves the folder created
    // above empty, with no partial zip.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("Backup cancelled."))) << result.err.toStdString();
    EXPECT_TRUE(QDir(folder).isEmpty()) << QDir(folder).entryList().join(u' ').toStdString();
}

// Names each instance after its signal, so results read as
// Signals/StoppedBackup.WhileTheEventsAreReadLeavesNoFile/SIGTERM rather than by index.
INSTANTIATE_TEST_SUITE_P(Signals, StoppedBackup, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) {
                             return std::string(info.param == SIGINT    ? "SIGINT"
                                                : info.param == SIGTERM ? "SIGTERM"
                                                                        : "SIGHUP");
                         });

// What a backup holds of the terminal's people: the users list without the photo links, which
// name each terminal's own slots, and the photos.
std::map<QString, QByteArray> peopleIn(const QString& file)
{
    // A file that cannot be opened gives an empty map, which then fails the size comparison
    // against a real backup.
    QFile zip(file);
    if (!zip.open(QIODevice::ReadOnly))
        return {};
    std::map<QString, QByteArray> kept;
    // Only users.json and entries under faces/ are kept; every other entry in the archive is left
    // out of the comparison.
    for (auto& [name, data] : unpackZip(zip.readAll())) {
        if (name == QLatin1String("users.json")) {
            // Keys in sorted order: terminals differ in theirs.
            nlohmann::json users = nlohmann::json::parse(data.toStdString());
            for (auto& item : users["users"])
                item["user"].erase("faceURL");
            // Re-serialised with a fixed indent, so two backups compare byte for byte once the
            // photo links are gone.
            kept[name] = QByteArray::fromStdString(users.dump(2));
        } else if (name.startsWith(QLatin1String("faces/"))) {
            kept[name] = data;
        }
    }
    return kept;
}

// A restore ended by SIGTERM is run again; the second run adds only the people still missing, and
// a fresh backup of the terminal then matches the original in users and photos.
TEST_F(BackupCli, ARestoreEndedBySigtermIsFinishedByRunningItAgain)
{
    const QString folder = QDir(user.home()).filePath(QStringLiteral("backups/"));
    // An explicit file name under the folder, so the path is known without reading it from the
    // JSON reply.
    const CliResult backup = on(demo, {QStringLiteral("--json"), QStringLiteral("backup"),
                                       QStringLiteral("--scope"), QStringLiteral("users"),
                                       QStringLiteral("--out"), folder + QStringLiteral("a.zip")});
    ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
    const QString file = folder + QStringLiteral("a.zip");
    const int people = backup.json()["counts"]["users"].get<int>();

    // Each person takes a third of a second to add, so the run is still going when it is ended.
    const TerminalProcess slow{{QStringLiteral("--slow"),
                                QStringLiteral("/ISAPI/AccessControl/UserInfo/Record:300")}};
    const auto restore = user.start({QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                                     QStringLiteral("--port"), QString::number(slow.port()),
                                     QStringLiteral("--json"), QStringLiteral("restore"), file,
                                     QStringLiteral("--yes")},
                                    slow.password());
    ASSERT_TRUE(restore->waitForStarted(10000));
    // Each try runs a full users list command, so no sleep is needed; the loop ends once the list
    // has at least two entries, once the restore stops running, or after 200 tries.
    bool started = false;
    for (int i = 0; i < 200 && !started && restore->state() == QProcess::Running; ++i) {
        const CliResult list = on(slow, {QStringLiteral("--json"), QStringLiteral("users"),
                                         QStringLiteral("list")});
        started = list.exitCode == 0 && list.json().size() >= 2;
    }
    // The restore must have begun adding people and still be running, or SIGTERM would not cut it
    // short.
    ASSERT_TRUE(started);
    ASSERT_EQ(restore->state(), QProcess::Running);

    ::kill(pid_t(restore->processId()), SIGTERM);
    const CliResult stopped = CliUser::finish(*restore);

    // The stopped run exits 1 and says it stops after the current person, yet still prints its
    // JSON summary with cancelled set and fewer people added than the backup holds.
    EXPECT_EQ(stopped.exitCode, 1) << stopped.err.toStdString();
    EXPECT_TRUE(stopped.err.contains(QStringLiteral("Restore stopped after the current person.")))
        << stopped.err.toStdString();
    ASSERT_FALSE(stopped.out.isEmpty()) << stopped.err.toStdString();
    EXPECT_EQ(stopped.json()["cancelled"], true);
    const int first = stopped.json()["added"].get<int>();
    EXPECT_LT(first, people);

    // Running the same restore again adds only the rest: with 10 people and 4 added before
    // SIGTERM, it reports 6 added and none failed.
    const CliResult again = on(slow, {QStringLiteral("--json"), QStringLiteral("restore"), file,
                                      QStringLiteral("--yes")});
    ASSERT_EQ(again.exitCode, 0) << again.out.toStdString() << again.err.toStdString();
    EXPECT_EQ(again.json()["added"], people - first);
    EXPECT_EQ(again.json()["failed"], 0);

    // A second users backup of the restored terminal, compared entry by entry with the original
    // through peopleIn.
    const CliResult copy = on(slow, {QStringLiteral("backup"), QStringLiteral("--scope"),
                                     QStringLiteral("users"), QStringLiteral("--out"),
                                     folder + QStringLiteral("b.zip")});
    ASSERT_EQ(copy.exitCode, 0) << copy.err.toStdString();
    const auto original = peopleIn(file);
    const auto restored = peopleIn(folder + QStringLiteral("b.zip"));
    // Same set of entry names on both sides, so at() below finds every original entry.
    ASSERT_EQ(restored.size(), original.size());
    for (const auto& [name, data] : original)
        EXPECT_EQ(restored.at(name), data) << name.toStdString();
}

// The file is written, but a nightly `vantiro backup || alert` must hear that it holds less
// than the terminal: exit 4, with what is missing on stderr.
TEST_F(BackupCli, ABackupThatHoldsLessThanTheTerminalExitsFour)
{
    // Each case gives its terminal a different photo fault; both must still write the file but
    // exit 4.
    struct Case {
        const char* name;
        QStringList terminal;
    };
    const Case cases[] = {
        {"a photo server that drops every connection",
         {QStringLiteral("--demo"), QStringLiteral("--drop"), QStringLiteral("/LOCALS/*")}},
        {"photo links that answer an HTML page",
         {QStringLiteral("--demo"), QStringLiteral("--quirk"), QStringLiteral("photo-html")}},
    };
    for (const Case& c : cases) {
        // Labels any failure inside the loop with the case's name.
        SCOPED_TRACE(c.name);
        const TerminalProcess terminal(c.terminal);
        // A folder per case, named after it, so each case's single written file is counted on its
        // own.
        const QString folder = QDir(user.home()).filePath(QString::fromUtf8(c.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        const CliResult backup = on(terminal, {QStringLiteral("backup"), QStringLiteral("--scope"),
                                               QStringLiteral("users"), QStringLiteral("--out"),
                                               folder});
        // Exit 4 even though the file was written: stdout reports zero face photos, stderr warns
        // about the photos, and the folder holds exactly one file.
        EXPECT_EQ(backup.exitCode, 4) << backup.err.toStdString();
        EXPECT_TRUE(backup.out.contains(QStringLiteral(", face photos 0,")))
            << backup.out.toStdString();
        EXPECT_TRUE(backup.err.contains(QStringLiteral("warning: The face photo for ")))
            << backup.err.toStdString();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
    }
}

// A photo link that answers an HTML page makes faces get exit 1 with that exact message and write
// no output file.
TEST_F(BackupCli, FacesGetRefusesALinkThatAnswersAPage)
{
    const TerminalProcess html({QStringLiteral("--demo"), QStringLiteral("--quirk"),
                                QStringLiteral("photo-html")});
    const QString out = QDir(user.home()).filePath(QStringLiteral("face.jpg"));
    const CliResult get = on(html, {QStringLiteral("faces"), QStringLiteral("get"),
                                    QStringLiteral("1"), QStringLiteral("--out"), out});
    EXPECT_EQ(get.exitCode, 1);
    EXPECT_EQ(get.err.trimmed(), QStringLiteral("The device answered the photo's link with "
                                                "something that is not a JPEG photo."));
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(BackupCli, RefusesAFileThatIsNoBackup)
{
    const QString path = QDir(user.home()).filePath(QStringLiteral("notes.zip"));
    // A file with a .zip name but plain text inside; the dry-run restore must exit 1 and say it is
    // not a zip archive.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just text");
    file.close();
    const CliResult result = on(empty, {QStringLiteral("restore"), path, QStringLiteral("--dry-run")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(
        QStringLiteral("This file is not a zip archive, so it is not a Vantiro backup.")))
        << result.err.toStdString();
}

// The nightly run: the newest backups of this terminal stay, and nothing else in the folder goes.
TEST_F(BackupCli, KeepRemovesOnlyThisTerminalsOlderBackups)
{
    // The folder holds five empty files beside the new backup; only their names matter.
    const QDir folder(QDir(user.home()).filePath(QStringLiteral("nightly")));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    const QString oldest = QStringLiteral("vantiro_backup_127_0_0_1_everything_2020-01-01_0230.zip");
    // Kept: the next-day everything backup of the same address, a users-scope backup of it, an
    // everything backup of a terminal named Lobby, and a file that is no backup; only the oldest
    // everything backup of this address is expected to go.
    const QStringList kept = {QStringLiteral("vantiro_backup_127_0_0_1_everything_2020-01-02_0230.zip"),
                              QStringLiteral("vantiro_backup_127_0_0_1_users_2019-01-01_0230.zip"),
                              QStringLiteral("vantiro_backup_Lobby_everything_2019-01-01_0230.zip"),
                              QStringLiteral("notes.zip")};
    for (const QString& name : kept + QStringList{oldest}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    const CliResult backup =
        on(demo, {QStringLiteral("--json"), QStringLiteral("backup"), QStringLiteral("--period"),
                  QStringLiteral("30"), QStringLiteral("--out"), folder.path() + QLatin1Char('/'),
                  QStringLiteral("--keep"), QStringLiteral("2")});

    ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
    // removed must list exactly the oldest file, so older files of another scope or another
    // terminal are never counted toward --keep 2.
    EXPECT_EQ(backup.json()["removed"], nlohmann::ordered_json::array({oldest.toStdString()}));
    const QString written =
        QFileInfo(QString::fromStdString(backup.json()["file"].get<std::string>())).fileName();
    // The folder's listing must be the kept names plus the new backup, sorted by name to match
    // entryList.
    QStringList expected = kept + QStringList{written};
    expected.sort();
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name), expected);
}

// --keep is refused with exit 2 when it is zero, negative or not a number, and when --out names a
// file rather than a folder; each message mentions --keep and the file is never written.
TEST_F(BackupCli, KeepTakesOneOrMoreIntoAFolder)
{
    const QString file = QDir(user.home()).filePath(QStringLiteral("one.zip"));
    for (const QStringList& keep :
         {QStringList{QStringLiteral("--keep"), QStringLiteral("0")},
          QStringList{QStringLiteral("--keep"), QStringLiteral("-1")},
          QStringList{QStringLiteral("--keep"), QStringLiteral("two")},
          QStringList{QStringLiteral("--keep"), QStringLiteral("2"), QStringLiteral("--out"), file}}) {
        const CliResult result = on(demo, QStringList{QStringLiteral("backup")} + keep);
        EXPECT_EQ(result.exitCode, 2) << keep.join(u' ').toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("--keep"))) << result.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
