#pragma once

#include "app/platform/clock.h"
#include "app/platform/preferences_store.h"
#include "app/platform/secret_store.h"

#include <memory>

// The process-wide platform services. The program's entry points install the real ones; tests
// install in-memory stores and a pinned clock before touching anything that reads them.
struct AppServices {
    std::shared_ptr<PreferencesStore> prefs;
    std::shared_ptr<SecretStore> secrets;
    std::shared_ptr<Clock> clock;

    static AppServices& instance();
    // Real stores: QSettings, the platform keychain and the system clock.
    static void installPlatform();
    // In-memory stores and the given clock (tests, benchmarks).
    static void installForTests(QDateTime now = QDateTime::currentDateTime());
};
