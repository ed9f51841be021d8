#include "app/shifts/local_shift_repository.h"

#include "app/platform/app_services.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcShiftStore, "vantiro.shifts")

LocalShiftRepository::LocalShiftRepository(std::shared_ptr<PreferencesStore> prefs)
    : _store(std::move(prefs))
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

QCoro::Task<std::optional<ShiftData>> LocalShiftRepository::load(QString deviceId) const
{
    // A store that cannot be read at all raises: answering "nothing stored" would make the book
    // write its fresh default over the operator's real shifts.
    const std::optional<QString> text = _prefs().text(_key(deviceId));
    if (!text || text->isEmpty())
        co_return std::nullopt;
    try {
        co_return ShiftData::fromJson(Json::parse(text->toStdString()));
    } catch (const std::exception& e) {
        // Damaged data is replaced by the caller; say why so a support log explains it.
        qCWarning(lcShiftStore) << "stored shifts unreadable for" << deviceId << e.what();
        co_return std::nullopt;
    }
}

QCoro::Task<> LocalShiftRepository::save(QString deviceId, ShiftData data) const
{
    _prefs().setValue(_key(deviceId), QString::fromStdString(data.toJson().dump()));
    co_return;
}
