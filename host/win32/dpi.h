#pragma once

#include <windows.h>

namespace win32 {
// The scale of the monitor nearest to `point` (DPI / 96; 1 when the system cannot tell).
double scaleNear(POINT point);
// A window rectangle of `size` at `origin` given in 96-DPI units, scaled for the monitor there
// (each value truncated): (10, 10) and 1280 x 720 on a 150 % monitor give (15, 15) 1920 x 1080.
RECT scaledRect(POINT origin, SIZE size);
// A window moved to a monitor of another DPI takes the rectangle the system suggests.
void applySuggestedRect(HWND window, const RECT& suggested);
} // namespace win32
