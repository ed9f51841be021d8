#include "app/desktop/desktop_shell.h"
