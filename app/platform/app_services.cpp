#include "app/platform/app_services.h"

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
}

void AppServices::installForTests(QDateTime now)
{
    auto& s = instance();
    s.prefs = std::make_shared<MemoryPreferences>();
    s.secrets = std::make_shared<MemorySecretStore>();
    s.clock = std::make_shared<FixedClock>(std::move(now));
}
