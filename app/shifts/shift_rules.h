#pragma once

#include "app/shifts/shift.h"

#include <QString>

#include <vector>

// What keeps `shift` from being saved beside `shifts` (an entry with its own id does not count),
// in the words the operator reads; "" when it may be saved. The shift editor and the command-line
// tool hold every shift to the same rules.
QString shiftProblem(const Shift& shift, const std::vector<Shift>& shifts);
