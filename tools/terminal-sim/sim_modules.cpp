#include "tools/terminal-sim/sim_module.h"

#include "tools/terminal-sim/device_module.h"

std::vector<std::unique_ptr<SimModule>> allSimModules()
{
    std::vector<std::unique_ptr<SimModule>> modules;
    modules.push_back(std::make_unique<DeviceModule>());
    return modules;
}
