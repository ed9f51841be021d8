#pragma once

#include <windows.h>

#include <optional>

namespace win32 {
// The user's app mode: true for light, false for dark, none when it cannot be read.
std::optional<bool> appsUseLightTheme();
// Gives the window's frame the dark look in dark app mode; leaves it alone when unknown.
void applyFrameTheme(HWND window);
} // namespace win32
