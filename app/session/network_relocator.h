#pragma once

#include "app/session/device_session.h"

#include <memory>

class PreferencesStore;

// The controller's relocation fallback over the real network search: candidates are asked for
// their identity with the saved entry's pinned certificate and its login guard.
DeviceSession::Relocator networkRelocator(std::shared_ptr<PreferencesStore> prefs);
