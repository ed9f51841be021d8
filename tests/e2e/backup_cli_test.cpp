#include "tests/e2e/e2e_support.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <csignal>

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

    TerminalProcess demo{{QStringLiteral("--demo")}};
    TerminalProcess empty;
    CliUser user;
};

TEST_F(BackupCli, BacksUpIntoAFolderAndRestoresAfterThePreview)
{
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

    const CliResult preview = on(empty, {QStringLiteral("restore"), file, QStringLiteral("--dry-run")});
    ASSERT_EQ(preview.exitCode, 0) << preview.err.toStdString();
    EXPECT_TRUE(preview.out.contains(QStringLiteral("Not on the terminal yet   ") +
                                     QString::number(people)))
        << preview.out.toStdString();

    // Off a terminal nothing asks, so nothing is written without --yes.
    EXPECT_EQ(on(empty, {QStringLiteral("restore"), file}).exitCode, 2);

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
    const CliResult partly = on(noPhotos, {QStringLiteral("--json"), QStringLiteral("restore"), file,
                                           QStringLiteral("--yes")});
    EXPECT_EQ(partly.exitCode, 1);
    EXPECT_EQ(partly.json()["added"], people);
    EXPECT_EQ(partly.json()["faces"], 0);
    EXPECT_FALSE(partly.json()["warnings"].empty());
}

TEST_F(BackupCli, CtrlCWhileTheEventsAreReadLeavesNoFile)
{
    // Each page of events takes half a second, so the read is still going when Ctrl-C comes.
    const TerminalProcess slow{{QStringLiteral("--demo"), QStringLiteral("--slow"),
                                QStringLiteral("/ISAPI/AccessControl/AcsEvent:500")}};
    const QString folder = QDir(user.home()).filePath(QStringLiteral("backups"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto backup = user.start(
        {QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
         QString::number(slow.port()), QStringLiteral("backup"), QStringLiteral("--scope"),
         QStringLiteral("attendance"), QStringLiteral("--out"), folder},
        slow.password());
    ASSERT_TRUE(backup->waitForStarted(10000));
    QThread::sleep(5);
    ASSERT_EQ(backup->state(), QProcess::Running) << backup->readAllStandardError().toStdString();

    ::kill(pid_t(backup->processId()), SIGINT);
    const CliResult result = CliUser::finish(*backup);

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("Backup cancelled."))) << result.err.toStdString();
    EXPECT_TRUE(QDir(folder).isEmpty()) << QDir(folder).entryList().join(u' ').toStdString();
}

// The file is written, but a nightly `vantiro backup || alert` must hear that it holds less
// than the terminal: exit 4, with what is missing on stderr.
TEST_F(BackupCli, ABackupThatHoldsLessThanTheTerminalExitsFour)
{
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
        SCOPED_TRACE(c.name);
        const TerminalProcess terminal(c.terminal);
        const QString folder = QDir(user.home()).filePath(QString::fromUtf8(c.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        const CliResult backup = on(terminal, {QStringLiteral("backup"), QStringLiteral("--scope"),
                                               QStringLiteral("users"), QStringLiteral("--out"),
                                               folder});
        EXPECT_EQ(backup.exitCode, 4) << backup.err.toStdString();
        EXPECT_TRUE(backup.out.contains(QStringLiteral(", face photos 0,")))
            << backup.out.toStdString();
        EXPECT_TRUE(backup.err.contains(QStringLiteral("warning: The face photo for ")))
            << backup.err.toStdString();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
    }
}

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

} // namespace
