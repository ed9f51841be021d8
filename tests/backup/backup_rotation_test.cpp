#include "app/backup/backup_rotation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A backup folder as nights of backups, a second terminal and the user's own files leave it.
const QStringList ownNights = {
    QStringLiteral("vantiro_backup_Front_Door_2_everything_2025-01-02_0230.zip"),
    QStringLiteral("vantiro_backup_Front_Door_2_everything_2024-12-31_0230.zip"),
    QStringLiteral("vantiro_backup_Front_Door_2_everything_2025-01-01_0230.zip"),
    QStringLiteral("vantiro_backup_Front_Door_2_everything_2025-01-03_0230.zip"),
};
const QStringList others = {
    // The same terminal's other kind of backup.
    QStringLiteral("vantiro_backup_Front_Door_2_users_2020-01-01_0000.zip"),
    // Other terminals, one whose name starts like this one's.
    QStringLiteral("vantiro_backup_Front_Door_everything_2020-01-01_0000.zip"),
    QStringLiteral("vantiro_backup_Front_Door_2_Annex_everything_2020-01-01_0000.zip"),
    // Named by the user, or by a program copying or downloading.
    QStringLiteral("notes.zip"),
    QStringLiteral("vantiro_backup_Front_Door_2_everything_2020-01-01_0000 (copy).zip"),
    QStringLiteral("vantiro_backup_Front_Door_2_everything_2020-01-01_0000.zip.part"),
    QStringLiteral("vantiro_backup_Front_Door_2_everything_first.zip"),
    QStringLiteral("VANTIRO_BACKUP_Front_Door_2_everything_2020-01-01_0000.zip"),
};

struct KeepCase {
    const char* name;
    int keep;
    QStringList removed; // oldest first
};

class BackupRotationTest : public testing::TestWithParam<KeepCase> {};

TEST_P(BackupRotationTest, OnlyThisTerminalsOlderBackupsGo)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const QString& name : ownNights + others) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    }
    // A folder and a link named like a backup are not files this app wrote.
    ASSERT_TRUE(QDir(folder.path())
                    .mkdir(QStringLiteral("vantiro_backup_Front_Door_2_everything_2019-01-01_0000.zip")));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("notes.zip")),
                            folder.filePath(QStringLiteral(
                                "vantiro_backup_Front_Door_2_everything_2019-01-02_0000.zip"))));

    QStringList expected;
    for (const QString& name : GetParam().removed)
        expected << folder.filePath(name);
    EXPECT_EQ(backupsBeyondNewest(folder.path(), QStringLiteral("Front Door #2"),
                                  BackupScope::everything, GetParam().keep),
              expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keep, BackupRotationTest,
    testing::Values(KeepCase{"One", 1, {ownNights[1], ownNights[2], ownNights[0]}},
                    KeepCase{"Three", 3, {ownNights[1]}},
                    KeepCase{"AsManyAsThere", 4, {}},
                    KeepCase{"MoreThanThere", 30, {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
