/*
 * Keeps one preference as a small JSON object in a file of its own, with the value under "value"
 * and an object without that entry marking a removed value. Each write replaces the whole file
 * through QSaveFile. lock() guards a read followed by a write with a lock file beside the value
 * file.
 */
#include "app/platform/shared_value.h"

#include "app/platform/preferences_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUrl>

namespace {

// Long enough for any honest change; a lock held longer belongs to a program that hangs.
constexpr int kLockWaitMs = 10000;

const QString kValue = QStringLiteral("value");

} // namespace

SharedValue::SharedValue(const QString& folder, const QString& key)
    // Keys hold ids and names; anything a file name cannot hold is percent-encoded.
    : _path(folder + QLatin1Char('/') +
            QString::fromLatin1(QUrl::toPercentEncoding(key, "-_.").replace('%', '+')) +
            QStringLiteral(".json"))
{
}

bool SharedValue::exists() const
{
    return QFileInfo::exists(_path);
}

std::optional<QVariant> SharedValue::read() const
{
    QFile file(_path);
    if (!file.open(QIODevice::ReadOnly))
        throw PreferencesError("a preferences file cannot be read");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw PreferencesError("a preferences file is damaged");
    const QJsonObject object = document.object();
    if (!object.contains(kValue))
        return std::nullopt;
    return object.value(kValue).toVariant();
}

void SharedValue::write(const std::optional<QVariant>& value) const
{
    QJsonObject object;
    if (value)
        object.insert(kValue, QJsonValue::fromVariant(*value));
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    QDir().mkpath(QFileInfo(_path).absolutePath());
    QSaveFile file(_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw PreferencesError("the preferences could not be written");
}

std::unique_ptr<QLockFile> SharedValue::lock() const
{
    QDir().mkpath(QFileInfo(_path).absolutePath());
    auto lock = std::make_unique<QLockFile>(_path + QStringLiteral(".lock"));
    // tryLock waits up to kLockWaitMs. LockFailedError means another process still holds the lock;
    // any other error means the lock file itself could not be made.
    if (!lock->tryLock(kLockWaitMs))
        throw PreferencesError(lock->error() == QLockFile::LockFailedError
                                   ? "the preferences are being changed by another program"
                                   : "the preferences could not be written");
    return lock;
}
