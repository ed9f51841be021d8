#pragma once

#include "app/backup/backup_types.h"

#include <QString>
#include <QStringList>

// The backups of one terminal and scope in `folder` beyond the newest `keep`, oldest first, as
// paths. Only files named exactly as this app names that terminal's backups count: whatever
// else is in the folder, the backups of other terminals included, is never among them. Newest
// by the time in the name, which a copy or a touch does not change.
QStringList backupsBeyondNewest(const QString& folder, const QString& deviceName, BackupScope scope,
                                int keep);
