#include "app/shifts/local_shift_repository.h"

#include "app/platform/app_services.h"

#include <QDir>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcShiftStore, "vantiro.shifts")

namespace {

// A change holds the lock for milliseconds; waiting this long means the holder hangs.
constexpr int kLockWaitMs = 10000;

} // namespace

LocalShiftRepository::LocalShiftRepository(std::shared_ptr<PreferencesStore> prefs,
                                           QString sharedFolder)
    : _store(std::move(prefs)), _folder(std::move(sharedFolder))
{
}

PreferencesStore& LocalShiftRepository::_prefs() const
{
    return _store ? *_store : *AppServices::instance().prefs;
}

QString LocalShiftRepository::_key(const QString& deviceId)
{
    return QStringLiteral("shifts_v1_") + deviceId;
}

QString LocalShiftRepository::userFolder()
{
    return SettingsPreferences::folder();
}

std::optional<ShiftData> LocalShiftRepository::read(const QString& deviceId) const
{
    // A store that cannot be read at all raises: answering "nothing stored" would make the book
    // write its fresh default over the operator's real shifts.
    const std::optional<QString> text = _prefs().text(_key(deviceId));
    if (!text || text->isEmpty())
        return std::nullopt;
    try {
        return ShiftData::fromJson(Json::parse(text->toStdString()));
    } catch (const std::exception& e) {
        // Damaged data is replaced by the caller; say why so a support log explains it.
        qCWarning(lcShiftStore) << "stored shifts unreadable for" << deviceId << e.what();
        return std::nullopt;
    }
}

void LocalShiftRepository::write(const QString& deviceId, const ShiftData& data) const
{
    // Through update(), which keeps the document where every read sees what is stored now.
    const QVariant text = QString::fromStdString(data.toJson().dump());
    _prefs().update(_key(deviceId), [&](const std::optional<QVariant>&) { return text; });
}

QCoro::Task<std::optional<ShiftData>> LocalShiftRepository::load(QString deviceId) const
{
    co_return read(deviceId);
}

QCoro::Task<> LocalShiftRepository::save(QString deviceId, ShiftData data) const
{
    write(deviceId, data);
    co_return;
}

std::unique_ptr<QLockFile> LocalShiftRepository::lock() const
{
    if (_folder.isEmpty())
        return nullptr;
    QDir().mkpath(_folder);
    auto file = std::make_unique<QLockFile>(_folder + QStringLiteral("/shifts.lock"));
    if (!file->tryLock(kLockWaitMs)) {
        throw ShiftException(
            QStringLiteral("Another Vantiro program is changing the shifts. Try again."));
    }
    return file;
}
