/*
 * Builds the module list in install order: the device first, then the people modules, then the
 * event stream, and last the person-faults module, which wraps paths installed before it.
 */
#include "tools/terminal-sim/sim_module.h"

#include "tools/terminal-sim/device_module.h"
#include "tools/terminal-sim/event_stream_module.h"
#include "tools/terminal-sim/people_modules.h"
#include "tools/terminal-sim/person_faults_module.h"

std::vector<std::unique_ptr<SimModule>> allSimModules()
{
    std::vector<std::unique_ptr<SimModule>> modules;
    modules.push_back(std::make_unique<DeviceModule>());
    addPeopleModules(modules);
    modules.push_back(std::make_unique<EventStreamModule>());
    // Wraps the people modules' paths, so it comes after them.
    modules.push_back(std::make_unique<PersonFaultsModule>());
    return modules;
}
