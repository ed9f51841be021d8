#pragma once

#include "tools/terminal-sim/sim_routes.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <memory>
#include <vector>

class TerminalSimulator;

// One area of the terminal's protocol (device, people, events, ...): its state, its paths and
// its part of the seed file.
class SimModule {
public:
    virtual ~SimModule() = default;
    // The module's key at the top level of the seed file.
    virtual QString seedKey() const = 0;
    virtual void install(SimRoutes& routes, TerminalSimulator& terminal) = 0;
    // Replaces the module's state with `seed` (the value under seedKey()). Throws
    // std::invalid_argument with a readable text when the seed is malformed.
    virtual void seed(const nlohmann::ordered_json& seed) = 0;
    // Describes the module's seed format for --help: a few lines, indented by two spaces.
    virtual QString seedHelp() const = 0;
};

// Every module of the simulated terminal, in installation order (later ones may take over
// paths of earlier ones).
std::vector<std::unique_ptr<SimModule>> allSimModules();
