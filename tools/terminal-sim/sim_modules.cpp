#include "tools/terminal-sim/sim_module.h"

#include "tools/terminal-sim/device_module.h"
#include "tools/terminal-sim/people_modules.h"

std::vector<std::unique_ptr<SimModule>> allSimModules()
{
    std::vector<std::unique_ptr<SimModule>> modules;
    modules.push_back(std::make_unique<DeviceModule>());
    addPeopleModules(modules);
    return modules;
}
