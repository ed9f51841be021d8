#include "app/backup/backup_rotation.h"

#include "app/backup/backup_format.h"

#include <QDir>

#include <algorithm>

QStringList backupsBeyondNewest(const QString& folder, const QString& deviceName, BackupScope scope,
                                int keep)
{
    const QDir dir(folder);
    QStringList own;
    for (const QString& name : dir.entryList(QDir::Files | QDir::NoSymLinks))
        if (isBackupFileName(name, deviceName, scope))
            own << name;
    // The names differ only in their time, written from the year down to the minute.
    std::sort(own.begin(), own.end());
    QStringList older;
    for (qsizetype i = 0; i < own.size() - std::max(keep, 0); ++i)
        older << dir.filePath(own[i]);
    return older;
}
