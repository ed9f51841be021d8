// Placeholder: the commands of this group land here.

#include "cli/cli_context.h"

void registerPeopleCommands(CommandRegistry&) {}
