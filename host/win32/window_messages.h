#pragma once

#include <windows.h>

namespace win32 {
// Follows the top-level window's messages that the toolkit leaves to the application: a move to
// a monitor of another DPI and a change of the system's light or dark app mode. Never consumes
// the message, so the toolkit sees it too.
void followWindowMessage(const MSG& message);
} // namespace win32
