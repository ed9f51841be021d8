#pragma once

#include "app/backup/attendance_entries.h"
#include "app/backup/backup_types.h"
#include "app/backup/zip_codec.h"
#include "app/isapi/person_record.h"
#include "app/json.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The backup file as written: names, the manifest's fixed values and the packing of the parts.

inline constexpr const char* backupFormatName = "vantiro-backup";
inline constexpr int backupFormatVersion = 1;

// What the largest terminal's people, photos and events come to in a backup, with room to spare.
// An entry larger than its limit is not one this app wrote, and is refused before it is inflated.
qint64 backupEntryLimit(const QString& name);
ZipLimits backupZipLimits();

// name + " (ID " + number + ")", or "ID " + number for a person without a name.
QString personLabel(const QString& name, const QString& employeeNo);

// "faces/" + position + "_" + the employee number made safe as a file name: whoever unpacks a
// backup gets a plain file in "faces/" whatever the terminal allowed in an employee number.
QString faceEntryName(int position, const QString& employeeNo);

// vantiro_backup_<device>_<scope>_<yyyy-MM-dd_HHmm>.zip
QString backupFileName(const QString& deviceName, BackupScope scope, const QDateTime& start);
// Whether a file name is one backupFileName gives for this device and scope, at any time.
bool isBackupFileName(const QString& fileName, const QString& deviceName, BackupScope scope);

// The ISO-8601 local time without zone that the manifest records.
QString manifestTime(const QDateTime& time);

// One line of users.csv.
QStringList userCsvRow(const PersonRecord& person, bool face, int fingerprints,
                       const std::vector<QString>& cards);

// Everything a backup holds, before it is written out. The large parts are written in the
// packing worker, so that the event loop never stops for them.
struct BackupContent {
    std::vector<ZipFile> faces;
    std::optional<Json> users; // the list of users.json
    std::vector<QStringList> userRows;
    std::optional<AttendanceEntries> events;
    QDate eventsFrom;
    QDate eventsTo;
    std::optional<Json> shifts; // the whole shifts.json document
    Json manifest;              // everything but "files", which packing adds
};

// The zip of the content, entries in the order of the format; throws ZipError.
QByteArray packBackup(BackupContent content);
