#include "app/isapi/relocation.h"

#include "app/isapi/discovery_service.h"
#include "app/isapi/isapi_service.h"
#include "app/isapi/probe.h"

#include <QLoggingCategory>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcDiscovery)

namespace {

DiscoveredDevice reported(const DeviceInfo& info)
{
    return DiscoveredDevice{.serial = info.serial, .mac = info.mac};
}

// A candidate whose identity is asked for: the saved serial and MAC, where the entry knows them,
// must match, so that another terminal that happens to take the same password is never mistaken
// for this one.
QCoro::Task<std::optional<DeviceConfig>> tryCandidate(DeviceConfig config, DiscoveredDevice found,
                                                      DeviceLocator::RelocationTools tools)
{
    const DeviceConfig copy = config.copyWith({.host = found.host, .port = found.port,
                                               .https = found.https});
    DeviceConfig asked = copy;
    asked.id.clear();
    std::shared_ptr<IsapiService> service = tools.service(asked, config.id);
    std::optional<DeviceConfig> answer;
    try {
        auto reading = service->deviceInfo();
        const DeviceInfo info = co_await reading;
        const bool identityKnown = !config.serial.isEmpty() || !config.mac.isEmpty();
        if (!identityKnown || DeviceLocator::sameDevice(config, reported(info)))
            answer = DeviceLocator::withIdentity(copy, info);
    } catch (const std::exception&) {
    }
    service->close();
    co_return answer;
}

} // namespace

namespace DeviceLocator {

QCoro::Task<std::optional<DeviceConfig>> relocate(DeviceConfig config,
                                                  std::vector<DeviceConfig> others,
                                                  RelocationTools tools)
{
    const auto taken = [&](const QString& host) {
        return std::any_of(others.begin(), others.end(),
                           [&](const DeviceConfig& d) { return d.host == host; });
    };
    std::unique_ptr<DiscoveryService> discovery =
        tools.discovery ? tools.discovery() : std::make_unique<DiscoveryService>();
    std::vector<DiscoveredDevice> collected;
    std::optional<DeviceConfig> match;
    // Fires when the search phase is over: a match, the end of the search, or the time limit.
    QTimer settled;
    settled.setSingleShot(true);
    const auto consider = [&](const DiscoveredDevice& device) {
        if (!match && sameDevice(config, device) && !taken(device.host)) {
            match = movedTo(config, device);
            settled.start(0);
        }
    };
    QObject::connect(discovery.get(), &DiscoveryService::found, &settled,
                     [&](const DiscoveredDevice& device) {
                         collected.push_back(device);
                         consider(device);
                     });
    // Found by its web server first, the terminal's serial and MAC come with its later answer.
    QObject::connect(discovery.get(), &DiscoveryService::identified, &settled, consider);
    QObject::connect(discovery.get(), &DiscoveryService::finished, &settled,
                     [&] { settled.start(0); });
    settled.start(tools.limit);
    discovery->discover();
    co_await settled;
    discovery->cancel();
    QObject::disconnect(discovery.get(), nullptr, &settled, nullptr);
    if (match) {
        qCInfo(lcDiscovery).noquote() << "found" << config.name << "at" << match->host;
        co_return match;
    }
    int tried = 0;
    for (const DiscoveredDevice& found : collected) {
        if (tried == tools.candidates)
            break;
        if (found.host == config.host || taken(found.host))
            continue;
        ++tried;
        auto trying = tryCandidate(config, found, tools);
        std::optional<DeviceConfig> answer = co_await trying;
        if (answer)
            co_return answer;
    }
    co_return std::nullopt;
}

QCoro::Task<bool> stillAnswers(DeviceConfig config, std::shared_ptr<IsapiService> service)
{
    auto probing = Probe::one(config.host, config.https, config.port);
    const std::optional<DiscoveredDevice> listening = co_await probing;
    if (!listening)
        co_return false;
    if (!service)
        co_return true;
    bool same = true;
    try {
        auto reading = service->deviceInfo();
        const DeviceInfo info = co_await reading;
        const bool named = !info.serial.isEmpty() || !info.mac.isEmpty();
        same = !named || sameDevice(config, reported(info));
    } catch (const std::exception&) {
        // A refused login or a failed answer still comes from whatever holds the address.
    }
    service->close();
    co_return same;
}

} // namespace DeviceLocator
