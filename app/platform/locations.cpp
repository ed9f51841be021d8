/*
 * Resolves both folders through QStandardPaths, and saveFolder() falls back to the temporary
 * folder whenever downloads() returns an empty string.
 */
#include "app/platform/locations.h"

#include <QStandardPaths>

QString Locations::saveFolder() const
{
    const QString folder = downloads();
    return folder.isEmpty() ? temporary() : folder;
}

QString SystemLocations::downloads() const
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

QString SystemLocations::temporary() const
{
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}
