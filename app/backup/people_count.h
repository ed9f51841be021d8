#pragma once

#include <QtGlobal>

#include <string_view>

// How many items the "users" list of a users.json text holds, counted without building any tree
// and given up once past `limit` or nested deeper than JSON is read: a few megabytes of such a
// list can name a million people, and their tree would take gigabytes. Text that is not JSON
// counts what came before the fault; reading it as a tree then says what is wrong.
qint64 countListedPeople(std::string_view usersJson, qint64 limit);
