#pragma once

#include "app/platform/clock.h"
#include "app/platform/file_manager.h"
#include "app/platform/locations.h"
#include "app/platform/preferences_store.h"
#include "app/platform/secret_store.h"

#include <memory>

// The process-wide platform services. The program's entry points install the real ones; tests
// install in-memory stores and a pinned clock before touching anything that reads them.
struct AppServices {
    std::shared_ptr<PreferencesStore> prefs;
    std::shared_ptr<SecretStore> secrets;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<Locations> locations;
    std::shared_ptr<FileManager> fileManager;

    static AppServices& instance();
    // Real stores: QSettings, the platform keychain, the system clock, folders and file manager.
    static void installPlatform();
    // In-memory stores, the given clock, a scratch folder in place of Downloads and a file
    // manager that only records (tests, benchmarks).
    static void installForTests(QDateTime now = QDateTime::currentDateTime());
};
