#pragma once

#include "app/isapi/device_locator.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DiscoveryService;
class IsapiService;

namespace DeviceLocator {

// What a relocation searches with: the network search, and the client that asks a candidate
// address for its identity (with the saved entry's certificate trust and login guard).
struct RelocationTools {
    std::function<std::unique_ptr<DiscoveryService>()> discovery;
    // `candidate` has no id, so that a refusal by another terminal is kept for that address
    // and never for the saved entry (whose real terminal would then be refused without being
    // asked); `savedId` keys the certificate trust.
    std::function<std::shared_ptr<IsapiService>(const DeviceConfig& candidate,
                                                const QString& savedId)>
        service;
    std::chrono::milliseconds limit{25000};
    int candidates = 4;
};

// The saved terminal `config` at the address where it answers now, or none. The addresses of
// `others` (the other saved entries) are never taken.
QCoro::Task<std::optional<DeviceConfig>> relocate(DeviceConfig config,
                                                  std::vector<DeviceConfig> others,
                                                  RelocationTools tools);

// Whether the saved terminal `config` still answers at its saved address as itself. Nothing
// there that answers as a terminal, or a terminal naming another identity, is a no; any other
// answer, a refused login too, is a yes: the same serial may answer at a second address (a
// clone, one terminal on two networks), and moving a working entry there would lose it.
// `service` asks with the entry's own login and certificate trust; without one (no password
// here) an answering terminal counts as the entry's.
QCoro::Task<bool> stillAnswers(DeviceConfig config, std::shared_ptr<IsapiService> service);

} // namespace DeviceLocator
