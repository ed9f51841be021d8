/*
 * Appends one each of the people, faces, credentials and events modules to the caller's list, in
 * that order, which is the installation order.
 */
#include "tools/terminal-sim/people_modules.h"

#include "tools/terminal-sim/credentials_module.h"
#include "tools/terminal-sim/events_module.h"
#include "tools/terminal-sim/faces_module.h"
#include "tools/terminal-sim/people_module.h"

void addPeopleModules(std::vector<std::unique_ptr<SimModule>>& modules)
{
    modules.push_back(std::make_unique<PeopleModule>());
    modules.push_back(std::make_unique<FacesModule>());
    modules.push_back(std::make_unique<CredentialsModule>());
    modules.push_back(std::make_unique<EventsModule>());
}
