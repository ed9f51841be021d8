/*
 * Holds one shared set of platform services, which is filled with either the real or the test
 * implementations.
 */
#include "app/platform/app_services.h"

AppServices& AppServices::instance()
{
    // A function-local static, built on the first call and shared afterwards.
    static AppServices services;
    return services;
}

void AppServices::installPlatform()
{
    // Replaces all five services. A later install overwrites them.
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
    s.locations = std::make_shared<ScratchLocations>();
    s.fileManager = std::make_shared<RecordingFileManager>();
}
