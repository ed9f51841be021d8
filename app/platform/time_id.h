#pragma once

#include <QString>

// A new id: the current time in microseconds since the epoch, as decimal digits. Within one
// process every call gives a larger number than the one before, even within one microsecond.
QString timeId();
