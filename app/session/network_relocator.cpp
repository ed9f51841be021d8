/*
 * Builds the session's relocator. Each call runs DeviceLocator::relocate with a factory that makes
 * an IsapiService for a candidate address, trusting the certificate pinned under the saved entry's
 * id.
 */
#include "app/session/network_relocator.h"

#include "app/isapi/certificate_trust.h"
#include "app/isapi/isapi_service.h"
#include "app/platform/app_services.h"
#include "app/isapi/relocation.h"

DeviceSession::Relocator networkRelocator(std::shared_ptr<PreferencesStore> prefs)
{
    return [prefs](DeviceConfig config, std::vector<DeviceConfig> others) {
        DeviceLocator::RelocationTools tools;
        tools.service = [prefs](const DeviceConfig& candidate, const QString& savedId) {
            return std::make_shared<IsapiService>(
                candidate, AppServices::instance(), std::make_shared<PinnedCertificateTrust>(prefs, savedId));
        };
        return DeviceLocator::relocate(std::move(config), std::move(others), std::move(tools));
    };
}
