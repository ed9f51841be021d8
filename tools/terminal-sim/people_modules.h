#pragma once

#include "tools/terminal-sim/sim_module.h"

#include <memory>
#include <vector>

// People, faces, cards and fingerprints, and the event log, in installation order.
void addPeopleModules(std::vector<std::unique_ptr<SimModule>>& modules);
