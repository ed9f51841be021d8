#include "app/pages/users/users_page.h"
