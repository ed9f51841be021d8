#pragma once

#include <QByteArray>
#include <QString>

// Writes a file the operator will open (a backup, an export) in one piece: the folder is made
// when missing, and the file appears only once all of it is written, so a failure never leaves
// half a file behind. Raises VantiroError naming the file and the reason.
void writeWholeFile(const QString& path, const QByteArray& bytes);
