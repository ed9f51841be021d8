#pragma once

#include "app/backup/backup_types.h"
#include "app/isapi/person_record.h"
#include "app/json.h"
#include "app/shifts/shift.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <map>
#include <optional>
#include <vector>

// One person of a backup, with the credentials to send back.
struct BackupEntry {
    PersonRecord user;
    // The UserInfo as the terminal returned it: door rights, schedules, groups, verify mode
    // and every other field a restore sends back.
    Json record;
    std::vector<Json> fingerprints; // the terminal's template records
    std::vector<QString> cards;
    std::map<QString, Json> cardRecords; // the terminal's record of each card, by number
    std::optional<QString> face; // the name of the photo's entry in the file

    QString label() const;
};

// A backup file, checked and read for a restore.
struct BackupArchive {
    // Entry names are keys only: nothing in a backup is ever written to disk under its own name.
    std::map<QString, QByteArray> files;
    std::vector<BackupEntry> entries;
    std::optional<ShiftData> shifts;
    std::optional<QDateTime> createdAt;
    QString deviceName;
    std::optional<QString> serial;
    int events = 0;

    int cardCount() const;
    int fingerCount() const;
    int faceCount() const;
    // The photo an entry names, when the file holds it.
    const QByteArray* faceOf(const BackupEntry& entry) const;

    // Unpacks and reads in a worker thread; raises BackupFormatException.
    static QCoro::Task<BackupArchive> open(QByteArray bytes);
    // The same, on the calling thread.
    static BackupArchive read(const QByteArray& bytes);
};
