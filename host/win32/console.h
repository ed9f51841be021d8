#pragma once

namespace win32 {
// Sends the program's output to the console it was started from. Without one, and only while a
// debugger is attached, opens a new console so that the log is still visible.
void attachConsole();
} // namespace win32
