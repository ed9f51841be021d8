/*
 * Backs up a seeded simulated terminal and checks the file name, counts, ZIP entries and their
 * order, the manifest and the CSV. It restores that archive into a second, empty terminal, backs
 * that one up, and compares the two archives entry by entry. expectReadersAccept writes the ZIP to
 * a temporary folder and has external unzip and Python zipfile readers test it. A missing tool is
 * reported as a failure, not skipped.
 */
#include "tests/backup/backup_fixture.h"

#include "app/backup/backup_archive.h"
#include "app/backup/zip_codec.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using testing_support::runTask;

namespace {

class RoundTripTest : public BackupTest {
protected:
    // Four people with mixed fields, including an employee number with '/', ".." and ':', plus two
    // faces, three cards, three templates and three events.
    void seed(TerminalSimulator& sim)
    {
        people(sim).add({{"employeeNo", "1"},
                         {"name", "Ana Løvberg"},
                         {"gender", "female"},
                         {"localUIRight", true},
                         {"Valid",
                          {{"enable", true},
                           {"beginTime", "2024-02-01T08:00:00"},
                           {"endTime", "2026-01-31T18:00:00"},
                           {"timeType", "local"}}}});
        people(sim).add({{"employeeNo", "2"}, {"name", "Ben"}, {"userType", "visitor"}});
        // An employee number no file system takes as a name keeps its number on the terminal.
        people(sim).add({{"employeeNo", "a/../b:c"}, {"name", "Odd"}, {"userType", "blackList"}});
        // Person 4 has only a number and gender, to show fields that are absent survive the round
        // trip.
        people(sim).add({{"employeeNo", "4"}, {"gender", "male"}});
        faces(sim).setPhoto(QStringLiteral("1"), photo(1));
        faces(sim).setPhoto(QStringLiteral("a/../b:c"), photo(3));
        for (const auto& [cardNo, holder] : {std::pair{"1001", "1"}, {"1002", "1"}, {"2001", "2"}})
            credentials(sim).cards.push_back({QString::fromLatin1(cardNo), QString::fromLatin1(holder)});
        credentials(sim).fingerprints[QStringLiteral("1")] = {{1, QStringLiteral("TA1")},
                                                             {3, QStringLiteral("TA3")}};
        credentials(sim).fingerprints[QStringLiteral("a/../b:c")] = {{2, QStringLiteral("TW2")}};
        // Three events, one per day from March 17 to 19, all at 08:03.
        for (int i = 0; i < 3; ++i)
            events(sim).add(QStringLiteral("1"), QStringLiteral("Ana Løvberg"),
                            QDateTime(QDate(2025, 3, 17 + i), QTime(8, 3)), 5, 75);
    }

    // Every ZIP reader must take the file: it is the customer's copy of their terminal.
    void expectReadersAccept(const QByteArray& zip)
    {
        // The temporary folder and the ZIP file in it are removed when the function returns.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("backup.zip"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(zip);
        // Closing flushes the bytes before the external tools read the file.
        file.close();
        const QString check = QStringLiteral(
            "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nsys.exit(z.testzip() is not None)");
        for (const QStringList& command :
             {QStringList{QStringLiteral("unzip"), QStringLiteral("-tq"), path},
              QStringList{QStringLiteral("python3"), QStringLiteral("-c"), check, path}}) {
            // A missing reader fails the test rather than passing silently.
            if (QStandardPaths::findExecutable(command.front()).isEmpty()) {
                ADD_FAILURE() << command.front().toStdString() << " is not installed";
                continue;
            }
            QProcess process;
            process.start(command.front(), command.mid(1));
            // Each tool gets up to 30 seconds; a hang fails the test here.
            ASSERT_TRUE(process.waitForFinished(30000));
            EXPECT_EQ(process.exitCode(), 0)
                << command.front().toStdString() << ": " << process.readAll().toStdString();
        }
    }
};

TEST_F(RoundTripTest, RestoredTerminalBacksUpToTheSamePeople)
{
    seed(terminal());
    Shift night;
    night.id = QStringLiteral("night");
    night.name = QStringLiteral("Night");
    night.start = 1320;
    night.end = 360;
    const ShiftData shifts{{night}, night.id, {{QStringLiteral("1"), night.id, {}, {}}}};
    // The shifts are saved under the service's config id so the backup picks them up.
    runTask(LocalShiftRepository().save(service->config().id, shifts));

    const BackupResult first = runTask(backup());

    EXPECT_EQ(first.fileName, QStringLiteral("vantiro_backup_device_everything_2025-03-20_1405.zip"));
    // Expected counts follow from seed: four people, faces for 1 and the odd number, templates 2
    // plus 1, cards 2 plus 1, three events, one shift.
    EXPECT_EQ((std::vector<int>{first.users, first.faces, first.fingerprints, first.cards,
                                first.events, first.shifts}),
              (std::vector<int>{4, 2, 3, 3, 3, 1}));
    EXPECT_TRUE(first.warnings.isEmpty()) << first.warnings.join(QLatin1Char('\n')).toStdString();
    expectReadersAccept(first.bytes);

    std::vector<QString> names;
    // unpackZip yields entries in archive order: faces first and the manifest last.
    for (const auto& [name, data] : unpackZip(first.bytes))
        names.push_back(name);
    // In the odd number's face file name, '/' and ':' became '_', so the entry stays a single
    // plain file name.
    EXPECT_EQ(names, (std::vector<QString>{
                         QStringLiteral("faces/1_1.jpg"), QStringLiteral("faces/3_a_.._b_c.jpg"),
                         QStringLiteral("users.json"), QStringLiteral("users.csv"),
                         QStringLiteral("attendance.json"), QStringLiteral("attendance.csv"),
                         QStringLiteral("shifts.json"), QStringLiteral("manifest.json")}));

    const BackupArchive original = runTask(BackupArchive::open(first.bytes));
    const QByteArray& manifestBytes = original.files.at(QStringLiteral("manifest.json"));
    const Json manifest = Json::parse(manifestBytes.constBegin(), manifestBytes.constEnd());
    std::vector<std::string> keys;
    for (const auto& [key, value] : manifest.items())
        keys.push_back(key);
    // The expected list is not alphabetical, so this checks the order in which the manifest writes
    // its keys.
    EXPECT_EQ(keys, (std::vector<std::string>{"format", "formatVersion", "createdAt", "scope",
                                              "device", "attendancePeriod", "counts",
                                              "fingerprintsIncluded", "warnings", "files"}));
    EXPECT_EQ(manifest["createdAt"], "2025-03-20T14:05:09.000");
    EXPECT_EQ(manifest["counts"]["faces"], 2);
    EXPECT_EQ(manifest["device"]["address"], "127.0.0.1");
    // Seven files: every ZIP entry except the manifest itself.
    EXPECT_EQ(manifest["files"].size(), 7u);
    // The CSV starts with a UTF-8 byte order mark, uses CRLF rows and joins cards with "; "; Ana's
    // missing userType is shown as normal.
    EXPECT_TRUE(original.files.at(QStringLiteral("users.csv"))
                    .startsWith("\xEF\xBB\xBF" "Employee ID,Name,Type,Gender,Valid from,Valid to,"
                                "Admin menu,Face,Fingerprints,Cards\r\n"
                                "1,Ana Løvberg,normal,female,2024-02-01 08:00,2026-01-31 18:00,"
                                "Yes,Yes,2,1001; 1002\r\n"));
    EXPECT_EQ(original.shifts, shifts);

    // Into an empty terminal, then back up that one.
    TerminalSimulator& empty = startTerminal();
    const auto restoredService = serviceFor(empty);
    // Restoring into the empty terminal must add everyone and every credential again without
    // warnings.
    const RestoreResult restored = runTask(restore(original, {}, restoredService.get()));
    EXPECT_EQ((std::vector<int>{restored.added, restored.faces, restored.fingerprints, restored.cards}),
              (std::vector<int>{4, 2, 3, 3}));
    EXPECT_TRUE(restored.warnings.isEmpty()) << restored.warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(restored.shiftsRestored);
    // The face is stored under the original employee number, not the file-system-safe name.
    EXPECT_EQ(faces(empty).photos.at(QStringLiteral("a/../b:c")), photo(3));

    const BackupResult second = runTask(backup({}, restoredService.get()));
    const BackupArchive again = runTask(BackupArchive::open(second.bytes));
    ASSERT_EQ(again.entries.size(), original.entries.size());
    // Pairwise comparison relies on both backups listing people in the same order.
    for (size_t i = 0; i < original.entries.size(); ++i) {
        const BackupEntry& a = original.entries[i];
        const BackupEntry& b = again.entries[i];
        SCOPED_TRACE(a.label().toStdString());
        EXPECT_EQ(b.user.employeeNo, a.user.employeeNo);
        EXPECT_EQ(b.user.name, a.user.name);
        EXPECT_EQ(b.user.userType, a.user.userType);
        EXPECT_EQ(b.user.gender, a.user.gender);
        EXPECT_EQ(b.user.localUIRight, a.user.localUIRight);
        EXPECT_EQ(b.user.beginTime, a.user.beginTime);
        EXPECT_EQ(b.user.endTime, a.user.endTime);
        EXPECT_EQ(b.cards, a.cards);
        ASSERT_EQ(b.fingerprints.size(), a.fingerprints.size());
        for (size_t f = 0; f < a.fingerprints.size(); ++f) {
            EXPECT_EQ(b.fingerprints[f]["fingerPrintID"], a.fingerprints[f]["fingerPrintID"]);
            EXPECT_EQ(b.fingerprints[f]["fingerData"], a.fingerprints[f]["fingerData"]);
        }
        ASSERT_EQ(b.face.has_value(), a.face.has_value());
        if (a.face) {
            // faceOf resolves each entry's face path to the photo bytes, so the images themselves
            // are compared.
            EXPECT_EQ(*again.faceOf(b), *original.faceOf(a));
        }
    }
    EXPECT_EQ(again.cardCount(), 3);
    EXPECT_EQ(again.faceCount(), 2);
}

} // namespace
