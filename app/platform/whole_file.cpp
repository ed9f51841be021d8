/*
 * Creates the folder first, then writes through QSaveFile, which moves its temporary file into
 * place only on commit(); any failure throws VantiroError naming the folder or carrying
 * QSaveFile's error text.
 */
#include "app/platform/whole_file.h"

#include "app/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

void writeWholeFile(const QString& path, const QByteArray& bytes)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw VantiroError(QStringLiteral("The folder %1 cannot be created.").arg(folder));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw VantiroError(QStringLiteral("%1: %2").arg(path, file.errorString()));
}
