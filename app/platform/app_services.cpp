#include "app/platform/app_services.h"

#include <QCoreApplication>
#include <QDir>

AppServices& AppServices::instance()
{
    static AppServices services;
    return services;
}

void AppServices::installPlatform()
{
    auto& s = instance();
    s.prefs = std::make_shared<SettingsPreferences>();
    s.secrets = std::make_shared<KeychainSecretStore>();
    s.clock = std::make_shared<SystemClock>();
    s.locations = std::make_shared<SystemLocations>();
    s.fileManager = std::make_shared<SystemFileManager>();
}

void AppServices::installForTests(QDateTime now)
{
    auto& s = instance();
    s.prefs = std::make_shared<MemoryPreferences>();
    s.secrets = std::make_shared<MemorySecretStore>();
    s.clock = std::make_shared<FixedClock>(std::move(now));
    const QString scratch = QDir::temp().filePath(
        QStringLiteral("vantiro-test-%1").arg(QCoreApplication::applicationPid()));
    s.locations = std::make_shared<FixedLocations>(scratch + QStringLiteral("/Downloads"), scratch);
    s.fileManager = std::make_shared<RecordingFileManager>();
}
