/*
 * Exercises the backup reader, the zip codec and the small naming and period helpers. Refusal
 * cases feed bytes to BackupArchive::read and compare the message of the format exception it
 * throws; reading cases check which people, cards, fingerprints and photos survive and what the
 * manifest yields. Hostile cases check limits on nesting, people, stated and real entry sizes and
 * damaged data. Pack cases round-trip files through packZip and unpackZip, and the remaining tests
 * pin face entry names, backup file names, period starts and progress fractions.
 */
#include "app/backup/backup_archive.h"
#include "app/backup/backup_format.h"
#include "app/backup/zip_codec.h"
#include "tests/support/run_task.h"

#include <gtest/gtest.h>

using testing_support::runTask;

namespace {

// A QByteArray built from a C string stops at the first NUL, so these texts must not contain one.
QByteArray text(const char* utf8)
{
    return QByteArray(utf8);
}

// A valid manifest reused wherever reading must get past it; its counts give 42 events and its
// createdAt carries milliseconds.
const QByteArray manifest = text(R"({"format": "vantiro-backup", "formatVersion": 1,
    "createdAt": "2025-03-04T14:05:09.123", "device": {"name": "Front Door", "serial": "DS-1"},
    "counts": {"events": 42}})");

// Gives the format exception's message, or "(read)" when the bytes open, so a file that should be
// refused fails with a readable comparison; other exceptions leave the test.
QString messageOf(const QByteArray& bytes)
{
    try {
        BackupArchive::read(bytes);
    } catch (const BackupFormatException& error) {
        return error.message();
    }
    return QStringLiteral("(read)");
}

// The bytes to read and the exact message they must be refused with; the name labels the generated
// test.
struct RefusalCase {
    const char* name;
    QByteArray bytes;
    const char* message;
};

// Shared by the ordinary refusals and the hostile files further down.
class RefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, SaysWhyTheFileIsNoBackup)
{
    EXPECT_EQ(messageOf(GetParam().bytes), QString::fromUtf8(GetParam().message));
}

// Each case gets one step further into the file before it is refused: zip, manifest present,
// manifest a JSON object, format, version, then users. A version of 2.7 is reported as 2 and a
// missing one as 0, so the version is read as a whole number with 0 as default.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusalTest,
    testing::Values(
        RefusalCase{"TextFile", text("Employee ID,Name\r\n1,Ana\r\n"),
                    "This file is not a zip archive, so it is not a Vantiro backup."},
        RefusalCase{"NoManifest", packZip({{QStringLiteral("users.json"), text("{}")}}),
                    "This zip has no manifest.json, so it is not a Vantiro backup."},
        RefusalCase{"ManifestNotJson", packZip({{QStringLiteral("manifest.json"), text("{\"format")}}),
                    "The backup manifest is damaged."},
        RefusalCase{"ManifestNotObject", packZip({{QStringLiteral("manifest.json"), text("[1]")}}),
                    "The backup manifest is damaged."},
        RefusalCase{"OtherFormat",
                    packZip({{QStringLiteral("manifest.json"),
                              text(R"({"format": "other", "formatVersion": 1})")}}),
                    "This zip was not made by Vantiro Manager."},
        RefusalCase{"Version2",
                    packZip({{QStringLiteral("manifest.json"),
                              text(R"({"format": "vantiro-backup", "formatVersion": 2.7})")}}),
                    "This backup uses format version 2, which this version of the app cannot "
                    "read. Update the app and try again."},
        RefusalCase{"NoVersion",
                    packZip({{QStringLiteral("manifest.json"), text(R"({"format": "vantiro-backup"})")}}),
                    "This backup uses format version 0, which this version of the app cannot "
                    "read. Update the app and try again."},
        RefusalCase{"UsersNotJson",
                    packZip({{QStringLiteral("manifest.json"), manifest},
                             {QStringLiteral("users.json"), text("{\"users\": [")}}),
                    "The users list in this backup is damaged."},
        RefusalCase{"UsersNotList",
                    packZip({{QStringLiteral("manifest.json"), manifest},
                             {QStringLiteral("users.json"), text(R"({"users": {"a": 1}})")}}),
                    "The users list in this backup is damaged."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BackupArchive, ReadsPeopleAndDropsWhatCannotBeRestored)
{
    // Of the five listed people only Ana and ID 8 have a user record with a non-empty employee
    // number; the empty number, the non-object user and the bare 42 are dropped. Of Ana's cards
    // the one without a number and the string are dropped, and the numeric 456 is kept as text; of
    // her fingerprints only the one with both an ID and data stays.
    const QByteArray users = text(R"({"formatVersion": 1, "users": [
        {"user": {"employeeNo": "7", "name": "Ana", "Valid": {"beginTime": "2025-01-01T00:00:00",
                  "endTime": "2030-12-31T23:59:59"}},
         "cards": [{"employeeNo": "7", "cardNo": "123"}, {"employeeNo": "7"}, "x",
                   {"cardNo": 456}],
         "fingerprints": [{"fingerPrintID": 1, "fingerData": "QUJD"}, {"fingerData": ""},
                          {"fingerPrintID": 3}],
         "face": "faces/1_7.jpg"},
        {"user": {"employeeNo": "", "name": "Nobody"}},
        {"user": "not a record"},
        42,
        {"user": {"employeeNo": "8"}, "face": "faces/2_8.jpg"}]})");
    // The manifest comes last in the zip and is still found, and the empty "faces/" entry is a
    // directory record.
    const BackupArchive archive = BackupArchive::read(packZip({
        {QStringLiteral("faces/1_7.jpg"), text("\xff\xd8 photo")},
        {QStringLiteral("faces/"), QByteArray()},
        {QStringLiteral("users.json"), users},
        {QStringLiteral("shifts.json"), text(R"({"shifts": [], "default": ""})")},
        {QStringLiteral("manifest.json"), manifest},
    }));

    ASSERT_EQ(archive.entries.size(), 2u);
    const BackupEntry& ana = archive.entries[0];
    // The label is the name with the ID in brackets, or only the ID when there is no name, as for
    // the second entry.
    EXPECT_EQ(ana.label(), QStringLiteral("Ana (ID 7)"));
    EXPECT_EQ(ana.user.endTime, QDateTime(QDate(2030, 12, 31), QTime(23, 59, 59)));
    EXPECT_EQ(ana.cards, (std::vector<QString>{QStringLiteral("123"), QStringLiteral("456")}));
    ASSERT_EQ(ana.fingerprints.size(), 1u);
    EXPECT_EQ(ana.fingerprints[0]["fingerData"], "QUJD");
    EXPECT_EQ(archive.entries[1].label(), QStringLiteral("ID 8"));

    // The counts run over all entries: Ana's two cards and her one fingerprint.
    EXPECT_EQ(archive.cardCount(), 2);
    EXPECT_EQ(archive.fingerCount(), 1);
    EXPECT_EQ(archive.faceCount(), 1); // the second photo is named but not in the file
    // The directory record is not kept as a file.
    EXPECT_FALSE(archive.files.contains(QStringLiteral("faces/")));
    EXPECT_FALSE(archive.shifts.has_value()); // an empty shift list is no shifts

    EXPECT_EQ(archive.deviceName, QStringLiteral("Front Door"));
    EXPECT_EQ(archive.serial, QStringLiteral("DS-1"));
    EXPECT_EQ(archive.events, 42);
    // The milliseconds of createdAt survive: 14:05:09.123.
    EXPECT_EQ(archive.createdAt, QDateTime(QDate(2025, 3, 4), QTime(14, 5, 9, 123)));
}

TEST(BackupArchive, AttendanceOnlyFileWithDamagedShiftsStillOpens)
{
    // Opening runs as a task through runTask. Damaged shifts, a device that is not an object and
    // an unreadable createdAt leave their fields empty instead of refusing the file, and without
    // users.json or counts there are no entries and 0 events.
    const BackupArchive archive = runTask(BackupArchive::open(packZip({
        {QStringLiteral("shifts.json"), text("{\"shifts\": [{\"id\": 5}]")},
        {QStringLiteral("manifest.json"), text(R"({"format": "vantiro-backup", "formatVersion": 1,
            "device": "not an object", "createdAt": "yesterday"})")},
    })));
    EXPECT_TRUE(archive.entries.empty());
    EXPECT_FALSE(archive.shifts.has_value());
    EXPECT_EQ(archive.deviceName, QString());
    EXPECT_FALSE(archive.serial.has_value());
    EXPECT_FALSE(archive.createdAt.has_value());
    EXPECT_EQ(archive.events, 0);
}

TEST(BackupArchive, OpenInWorkerRaisesTheFormatError)
{
    // The format exception thrown while reading reaches the caller through the task.
    EXPECT_THROW(runTask(BackupArchive::open(text("not a zip"))), BackupFormatException);
}

// The zip's directory states each entry's size; a bomb states it truthfully and huge, or lies.
// Either way nothing near that size may be allocated.
QByteArray withClaimedSize(QByteArray zip, const QByteArray& name, quint32 size)
{
    // Local header: size at offset 22; central directory entry: size at offset 24.
    for (const auto& [signature, sizeAt, nameAt] :
         {std::tuple{QByteArray("PK\x03\x04"), 22, 30}, std::tuple{QByteArray("PK\x01\x02"), 24, 46}}) {
        // Every record whose name matches gets the size written as four little-endian bytes at the
        // size offset, so 0xF0000000 becomes 00 00 00 F0. The name is compared where each kind of
        // record's fixed part ends, 30 and 46 bytes in. The hostile cases use this to state 900 <<
        // 20 (943,718,400) bytes and 1 << 30.
        for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 1)) {
            if (zip.mid(at + nameAt, name.size()) != name)
                continue;
            for (int i = 0; i < 4; ++i)
                zip[at + sizeAt + i] = char((size >> (8 * i)) & 0xff);
        }
    }
    return zip;
}

TEST(BackupArchive, RefusesAZipThatClaimsToInflateBeyondTheLimit)
{
    const QByteArray zip = packZip({{QStringLiteral("manifest.json"), manifest},
                                    {QStringLiteral("attendance.json"), QByteArray(4096, ' ')}});
    // 4096 real bytes stated as 4,026,531,840 must be refused from the stated size, with the entry
    // named.
    const QByteArray bomb = withClaimedSize(zip, "attendance.json", 0xF0000000u); // ~3.75 GiB
    EXPECT_EQ(messageOf(bomb), QStringLiteral("This file is not a Vantiro backup or is damaged: "
                                              "attendance.json unpacks to more than any backup "
                                              "holds."));
}

// Text nested `depth` levels deep: arrays, or objects of one member.
QByteArray nested(int depth, bool objects, const QByteArray& inside = "0")
{
    // nested(3, false) gives [[[0]]] and nested(2, true) gives {"a":{"a":0}}. The hostile cases
    // nest 100000 deep in the manifest, a manifest value, a person's field and a fingerprint list,
    // and each must be refused with the entry's name.
    return (objects ? QByteArray("{\"a\":").repeated(depth) : QByteArray("[").repeated(depth)) +
           inside + QByteArray(objects ? "}" : "]").repeated(depth);
}

QByteArray usersListing(const QByteArray& items)
{
    // The users file with format version 1 and the given items as its list.
    return "{\"formatVersion\": 1, \"users\": [" + items + "]}";
}

// listOf(3, x) gives x,x,x; a count below 2 gives the item once. Reserving first keeps 100001
// items from growing the buffer step by step; that count is one over the 100,000 people accepted
// further down.
QByteArray listOf(int count, const QByteArray& item)
{
    QByteArray items = item;
    items.reserve(count * (item.size() + 1));
    for (int i = 1; i < count; ++i)
        items += ',' + item;
    return items;
}

// The zip with one byte of `name`'s stored bytes changed, past the headers.
QByteArray withChangedByte(QByteArray zip, const QByteArray& name)
{
    for (qsizetype at = zip.indexOf("PK\x03\x04"); at >= 0; at = zip.indexOf("PK\x03\x04", at + 1)) {
        if (zip.mid(at + 30, name.size()) != name)
            continue;
        // The local header's 2-byte little-endian extra field length; the stored data starts after
        // the 30 fixed bytes, the name and that extra field.
        const int extra = quint8(zip[at + 28]) | quint8(zip[at + 29]) << 8;
        // XOR with 0x55 changes the byte 40 bytes into the stored data; only the first matching
        // entry is changed.
        zip[at + 30 + name.size() + extra + 40] ^= 0x55;
        break;
    }
    return zip;
}

QByteArray withUsers(const QByteArray& users)
{
    // With the valid manifest beside it, reading gets as far as users.json.
    return packZip({{QStringLiteral("users.json"), users}, {QStringLiteral("manifest.json"), manifest}});
}

// 300 identical people, the text that the hostile cases misstate the size of or change a byte in.
// Stating 100 bytes for it must fail to unpack rather than give a shortened list.
const QByteArray someUsers = usersListing(listOf(300, R"({"user": {"employeeNo": "7", "name": "Ana"}})"));

// Files made to cost memory or time, or to crash the reader, each refused as no backup.
INSTANTIATE_TEST_SUITE_P(
    Hostile, RefusalTest,
    testing::Values(
        RefusalCase{"ManifestNestedDeep",
                    packZip({{QStringLiteral("manifest.json"), nested(100000, false)}}),
                    "This file is not a Vantiro backup or is damaged: manifest.json is nested "
                    "more deeply than any backup."},
        RefusalCase{"ManifestValueNestedDeep",
                    packZip({{QStringLiteral("manifest.json"),
                              R"({"format": "vantiro-backup", "formatVersion": 1, "device": )" +
                                  nested(100000, true) + "}"}}),
                    "This file is not a Vantiro backup or is damaged: manifest.json is nested "
                    "more deeply than any backup."},
        RefusalCase{"PersonNestedDeep",
                    withUsers(usersListing(R"({"user": {"employeeNo": "7", "name": )" +
                                           nested(100000, true) + "}}")),
                    "This file is not a Vantiro backup or is damaged: users.json is nested more "
                    "deeply than any backup."},
        RefusalCase{"FingerprintNestedDeep",
                    withUsers(usersListing(R"({"user": {"employeeNo": "7"}, "fingerprints": )" +
                                           nested(100000, false) + "}")),
                    "This file is not a Vantiro backup or is damaged: users.json is nested more "
                    "deeply than any backup."},
        RefusalCase{"MorePeopleThanAnyTerminal", withUsers(usersListing(listOf(100001, "{}"))),
                    "This file is not a Vantiro backup or is damaged: users.json lists more than "
                    "100,000 people, more than this app reads from any terminal."},
        RefusalCase{"UsersClaimHugeSize",
                    withClaimedSize(withUsers(someUsers), "users.json", 900u << 20),
                    "This file is not a Vantiro backup or is damaged: users.json unpacks to more "
                    "than any backup holds."},
        RefusalCase{"UnknownEntryClaimsOneGiB",
                    withClaimedSize(packZip({{QStringLiteral("manifest.json"), manifest},
                                             {QStringLiteral("zeros"), QByteArray(4096, '\0')}}),
                                    "zeros", 1u << 30),
                    "This file is not a Vantiro backup or is damaged: zeros unpacks to more than "
                    "any backup holds."},
        RefusalCase{"PhotoLargerThanAnyTerminalKeeps",
                    packZip({{QStringLiteral("faces/1_7.jpg"), QByteArray((1 << 20) + 1, 'j')},
                             {QStringLiteral("manifest.json"), manifest}}),
                    "This file is not a Vantiro backup or is damaged: faces/1_7.jpg unpacks to "
                    "more than any backup holds."},
        RefusalCase{"UsersClaimLessThanTheyHold",
                    withClaimedSize(withUsers(someUsers), "users.json", 100),
                    "This file is not a Vantiro backup or is damaged: users.json cannot be "
                    "unpacked."},
        RefusalCase{"DamagedBytes", withChangedByte(withUsers(someUsers), "users.json"),
                    "This file is not a Vantiro backup or is damaged: users.json cannot be "
                    "unpacked."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BackupArchive, ReadsAsManyPeopleAsAnyTerminalHoldsAndAMaximalNesting)
{
    const QByteArray person = R"({"user": {"employeeNo": "7", "PersonInfoExtends": )" +
                              nested(60, false) + "}}";
    // 99999 empty items and one person make exactly 100,000, the most accepted; the empty items
    // have no user and are dropped, leaving one entry. The person's field nests 60 arrays inside
    // the root object, the users list, the person and the user, 64 containers in all, and must
    // still be read.
    const BackupArchive archive = BackupArchive::read(
        withUsers(usersListing(listOf(99999, "{}") + ',' + person)));
    ASSERT_EQ(archive.entries.size(), 1u);
    EXPECT_EQ(archive.entries[0].user.employeeNo, QStringLiteral("7"));
}

struct LimitCase {
    const char* name;
    // The limits are given in the order the cases show: entry count, bytes per entry, bytes in
    // all.
    ZipLimits limits;
};

class ZipLimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(ZipLimitTest, RefusesBeforeInflatingPastTheLimit)
{
    const std::vector<ZipFile> files = {{QStringLiteral("a"), QByteArray(3000, 'a')},
                                        {QStringLiteral("b"), QByteArray(3000, 'b')},
                                        {QStringLiteral("c"), QByteArray(3000, 'c')}};
    EXPECT_THROW(unpackZip(packZip(files), GetParam().limits), ZipTooLarge);
}

// The three files are 3000 bytes each, 9000 in all, and each case sets one bound just below that:
// 2 entries for 3, 2999 bytes for one entry, 8999 in total.
INSTANTIATE_TEST_SUITE_P(Limits, ZipLimitTest,
                         testing::Values(LimitCase{"Entries", {2, 1 << 20, 1 << 20}},
                                         LimitCase{"OneEntry", {10, 2999, 1 << 20}},
                                         LimitCase{"Total", {10, 1 << 20, 8999}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ZipCodec, DirectoryThatUnderstatesAnEntryNeverYieldsMoreThanTheLimit)
{
    const QByteArray zip = packZip({{QStringLiteral("big"), QByteArray(100000, 'x')}});
    // A 100000-byte entry stated as 10 bytes, read with a bound of 1000 bytes per entry.
    const QByteArray lying = withClaimedSize(zip, "big", 10);
    // libzip may notice the lie itself; either way the entry is refused.
    EXPECT_THROW(unpackZip(lying, {10, 1000, 1000}), ZipError);
}

QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // A fixed seed gives every run the same lowercase letters; taking them from the state's higher
    // bits keeps them varied enough to compress poorly.
    quint32 state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = char('a' + (state >> 16) % 26);
    }
    return bytes;
}

struct PackCase {
    const char* name;
    std::vector<ZipFile> files;
};

class PackTest : public testing::TestWithParam<PackCase> {};

// Texts are deflated on other threads and photos stored, all written into one buffer whose
// headers are filled in after each entry: what comes out must be exactly what went in.
TEST_P(PackTest, UnpacksToTheFilesPacked)
{
    // Names and bytes must come back in the order packed; comparing with EXPECT_TRUE prints only
    // the entry name on failure instead of megabytes of bytes.
    const std::vector<ZipFile> unpacked = unpackZip(packZip(GetParam().files));
    ASSERT_EQ(unpacked.size(), GetParam().files.size());
    for (size_t i = 0; i < unpacked.size(); ++i) {
        EXPECT_EQ(unpacked[i].first, GetParam().files[i].first);
        EXPECT_TRUE(unpacked[i].second == GetParam().files[i].second) << unpacked[i].first.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, PackTest,
    testing::Values(
        PackCase{"Nothing", {}},
        PackCase{"EmptyEntries",
                 {{QStringLiteral("faces/1_a.jpg"), {}}, {QStringLiteral("users.json"), {}}}},
        // Larger than every buffer on the way, and hardly compressible.
        PackCase{"LongTextBetweenPhotos",
                 {{QStringLiteral("faces/1_a.jpg"), noise(70000)},
                  {QStringLiteral("attendance.json"), noise(3 << 20)},
                  {QStringLiteral("faces/2_b.jpg"), noise(100)},
                  {QStringLiteral("manifest.json"), QByteArray(5000, '{')}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct NameCase {
    const char* employeeNo;
    const char* entry;
};

class FaceEntryNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(FaceEntryNameTest, IsAPlainFileInTheFacesFolder)
{
    // The entry is faces/ followed by the number, an underscore, the sanitised employee number and
    // .jpg.
    EXPECT_EQ(faceEntryName(3, QString::fromUtf8(GetParam().employeeNo)),
              QString::fromUtf8(GetParam().entry));
}

// Letters, digits, hyphen, underscore and dot are kept; slashes, backslashes, the colon and * ? "
// < > | each become one underscore, so the name has no path separators. Non-ASCII text also
// becomes underscores, one per character: é, the space and the emoji give three, though the emoji
// is two UTF-16 units.
INSTANTIATE_TEST_SUITE_P(EmployeeNumbers, FaceEntryNameTest,
                         testing::Values(NameCase{"A-7_x.1", "faces/3_A-7_x.1.jpg"},
                                         NameCase{"../../etc/passwd", "faces/3_.._.._etc_passwd.jpg"},
                                         NameCase{"C:\\a*b?\"<>|", "faces/3_C__a_b_____.jpg"},
                                         NameCase{"José 😀", "faces/3_Jos___.jpg"}));

TEST(BackupFileName, NamesDeviceScopeAndStart)
{
    const QDateTime start(QDate(2025, 3, 4), QTime(14, 5, 9));
    // Runs of characters other than letters and digits become one underscore: " #" in "Front Door
    // #2" and "__ " in "a__ b" each give one. The start is written to the minute, so 14:05:09
    // gives 1405.
    EXPECT_EQ(backupFileName(QStringLiteral("Front Door #2"), BackupScope::everything, start),
              QStringLiteral("vantiro_backup_Front_Door_2_everything_2025-03-04_1405.zip"));
    EXPECT_EQ(backupFileName(QStringLiteral("a__ b"), BackupScope::users, start),
              QStringLiteral("vantiro_backup_a_b_users_2025-03-04_1405.zip"));
    // An empty name, or one with no letters or digits such as "###", becomes device.
    EXPECT_EQ(backupFileName(QString(), BackupScope::attendance, start),
              QStringLiteral("vantiro_backup_device_attendance_2025-03-04_1405.zip"));
    EXPECT_EQ(backupFileName(QStringLiteral("###"), BackupScope::attendance, start),
              QStringLiteral("vantiro_backup_device_attendance_2025-03-04_1405.zip"));
}

TEST(BackupPeriod, StartsAtMidnightThatManyDaysBack)
{
    const QDateTime now(QDate(2025, 4, 10), QTime(15, 30));
    // 30 × 24 hours back from midnight crosses the clock change of 30 March: 23:00 the day before.
    EXPECT_EQ(periodFrom(BackupPeriod::days30, now), QDateTime(QDate(2025, 3, 10), QTime(23, 0)));
    // A year back keeps the calendar date: 10 April 2025 gives 10 April 2024.
    EXPECT_EQ(periodFrom(BackupPeriod::year, now).date(), QDate(2024, 4, 10));
    // All starts at the fixed 1 January 2015, midnight, whatever now is.
    EXPECT_EQ(periodFrom(BackupPeriod::all, now), QDateTime(QDate(2015, 1, 1), QTime(0, 0)));
}

TEST(BackupProgress, FractionIsClampedAndAbsentWithoutATotal)
{
    // Without a total, or with a total of 0, there is no fraction rather than a division by zero;
    // 1 of 4 gives 0.25 and 9 of 4 is clamped to 1.
    EXPECT_EQ((BackupProgress{{}, 3, std::nullopt}).fraction(), std::nullopt);
    EXPECT_EQ((BackupProgress{{}, 3, 0}).fraction(), std::nullopt);
    EXPECT_EQ((BackupProgress{{}, 1, 4}).fraction(), 0.25);
    EXPECT_EQ((BackupProgress{{}, 9, 4}).fraction(), 1.0);
}

} // namespace
