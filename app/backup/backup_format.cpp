/*
 * Fixes the names and limits of a backup zip and packs one. backupEntryLimit supplies the size cap
 * for each entry name, which backupZipLimits hands to unpacking. backupFileName and
 * isBackupFileName build and recognise file names from the same stem, so rotation matches exactly
 * the names written here. packBackup gathers the face photos, the users documents, the attendance
 * entries and shifts.json, then lists their names in manifest.json and packs everything with the
 * manifest last.
 */
#include "app/backup/backup_format.h"

#include "app/export/attendance_exporter.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace {

// Accepts only ASCII letters, digits, underscore and hyphen, plus a dot when asked; every other
// code point, accented letters included, is replaced by the callers.
bool safeInName(char32_t c, bool dotAllowed)
{
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') ||
           c == U'_' || c == U'-' || (dotAllowed && c == U'.');
}

QByteArray jsonBytes(const Json& json)
{
    return QByteArray::fromStdString(json.dump(2));
}

QString minuteText(const std::optional<QDateTime>& time)
{
    return time ? time->toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
}

ExportTable usersTable(std::vector<QStringList> rows)
{
    // The ten headers must stay in the order in which userCsvRow fills its fields.
    return ExportTable{QStringLiteral("Users"),
                       {QStringLiteral("Employee ID"), QStringLiteral("Name"),
                        QStringLiteral("Type"), QStringLiteral("Gender"),
                        QStringLiteral("Valid from"), QStringLiteral("Valid to"),
                        QStringLiteral("Admin menu"), QStringLiteral("Face"),
                        QStringLiteral("Fingerprints"), QStringLiteral("Cards")},
                       std::move(rows),
                       {}};
}

constexpr qint64 MiB = qint64(1) << 20;

// "vantiro_backup_" + device + "_" + scope + "_", the part of a file name before its time.
QString backupNameStem(const QString& deviceName, BackupScope scope)
{
    QString name;
    // Each run of rejected characters becomes one underscore: "Front Door #2" gives
    // "Front_Door_2", the "#" dropped because the name already ends in "_".
    for (const char32_t c : deviceName.toUcs4()) {
        const bool keep = safeInName(c, false);
        if (keep || !name.endsWith(QLatin1Char('_')))
            name += keep ? QString::fromUcs4(&c, 1) : QStringLiteral("_");
    }
    // Underscores already in the device name are kept by the loop, so runs are collapsed again
    // here: "a__b" becomes "a_b".
    static const QRegularExpression underscores(QStringLiteral("_+"));
    name.replace(underscores, QStringLiteral("_"));
    // A device name with nothing usable, such as "###", which leaves a lone "_", falls back to
    // "device".
    if (name.isEmpty() || name == QLatin1String("_"))
        name = QStringLiteral("device");
    return QStringLiteral("vantiro_backup_") + name + QLatin1Char('_') + scopeName(scope) +
           QLatin1Char('_');
}

} // namespace

qint64 backupEntryLimit(const QString& name)
{
    // A terminal keeps a face photo of a few hundred KiB at most.
    if (name.startsWith(QLatin1String("faces/")))
        return 1 * MiB;
    // About 1 KiB a person and 0.6 KiB an event as written, for the most people this app reads
    // from a terminal and the most events a backup takes.
    static const std::map<QString, qint64> lists{{QStringLiteral("users.json"), 256 * MiB},
                                                 {QStringLiteral("users.csv"), 64 * MiB},
                                                 {QStringLiteral("attendance.json"), 512 * MiB},
                                                 {QStringLiteral("attendance.csv"), 128 * MiB}};
    const auto list = lists.find(name);
    // The manifest names every photo; it and the shifts are the rest.
    return list == lists.end() ? 16 * MiB : list->second;
}

ZipLimits backupZipLimits()
{
    ZipLimits limits;
    // The limit is looked up per entry name, so a zip whose photos each stay under 1 MiB passes
    // however many photos it holds.
    limits.maxBytesOf = backupEntryLimit;
    return limits;
}

QString personLabel(const QString& name, const QString& employeeNo)
{
    if (name.isEmpty())
        return QStringLiteral("ID ") + employeeNo;
    return name + QStringLiteral(" (ID ") + employeeNo + QLatin1Char(')');
}

QString faceEntryName(int position, const QString& employeeNo)
{
    QString id;
    for (const char32_t c : employeeNo.toUcs4())
        id += safeInName(c, true) ? QString::fromUcs4(&c, 1) : QStringLiteral("_");
    // The position keeps names distinct when employee numbers differ only in replaced characters:
    // "a/b" and "a:b" both become "a_b", but at positions 3 and 4 give "faces/3_a_b.jpg" and
    // "faces/4_a_b.jpg".
    return QStringLiteral("faces/") + QString::number(position) + QLatin1Char('_') + id +
           QStringLiteral(".jpg");
}

QString backupFileName(const QString& deviceName, BackupScope scope, const QDateTime& start)
{
    return backupNameStem(deviceName, scope) +
           start.toString(QStringLiteral("yyyy-MM-dd_HHmm")) + QStringLiteral(".zip");
}

bool isBackupFileName(const QString& fileName, const QString& deviceName, BackupScope scope)
{
    const QString stem = backupNameStem(deviceName, scope);
    static const QRegularExpression time(
        QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{4}\\.zip$"));
    // The stem must match from the start and the rest must be exactly a time and ".zip" in the
    // form backupFileName writes, so a renamed copy such as one ending "(1).zip" is not counted.
    return fileName.startsWith(stem) && time.match(fileName.mid(stem.size())).hasMatch();
}

QString manifestTime(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QStringList userCsvRow(const PersonRecord& person, bool face, int fingerprints,
                       const std::vector<QString>& cards)
{
    QStringList cardNumbers;
    for (const QString& card : cards)
        if (!card.isEmpty())
            cardNumbers << card;
    const auto yesNo = [](bool value) { return value ? QStringLiteral("Yes") : QStringLiteral("No"); };
    return {person.employeeNo,
            person.name,
            person.userType,
            person.gender,
            minuteText(person.beginTime),
            minuteText(person.endTime),
            yesNo(person.localUIRight),
            yesNo(face),
            QString::number(fingerprints),
            cardNumbers.join(QStringLiteral("; "))};
}

QByteArray packBackup(BackupContent content)
{
    // Photos go first, then the users lists, the attendance entries, shifts.json and finally the
    // manifest; packZip receives them in this order.
    std::vector<ZipFile> files = std::move(content.faces);
    if (content.users) {
        // The count is taken before the users list is moved into the document.
        const int count = int(content.users->size());
        const Json doc = {{"formatVersion", 1},
                          {"count", count},
                          {"users", std::move(*content.users)}};
        files.emplace_back(QStringLiteral("users.json"), jsonBytes(doc));
        files.emplace_back(QStringLiteral("users.csv"),
                           AttendanceExporter::csvBytes(usersTable(std::move(content.userRows))));
    }
    if (content.events)
        for (ZipFile& file : content.events->take(content.eventsFrom, content.eventsTo))
            files.push_back(std::move(file));
    if (content.shifts)
        files.emplace_back(QStringLiteral("shifts.json"), jsonBytes(*content.shifts));

    // The manifest's "files" list is sorted by name and never names manifest.json itself, since
    // the manifest is added only after the list is made.
    std::vector<std::string> names;
    for (const ZipFile& file : files)
        names.push_back(sstr(file.first));
    std::sort(names.begin(), names.end());
    content.manifest["files"] = names;
    files.emplace_back(QStringLiteral("manifest.json"), jsonBytes(content.manifest));
    return packZip(std::move(files));
}
