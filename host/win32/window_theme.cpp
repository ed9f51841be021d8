/*
 * Reads the user's light or dark app setting from the registry and asks the window manager to draw
 * the frame dark to match it.
 */
#include "window_theme.h"

#include <dwmapi.h>

namespace {
// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDKs do not name it.
constexpr DWORD immersiveDarkMode = 20;
} // namespace

std::optional<bool> win32::appsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status = RegGetValueW(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return value != 0;
}

void win32::applyFrameTheme(HWND window)
{
    const std::optional<bool> light = appsUseLightTheme();
    if (!light)
        return;
    const BOOL dark = *light ? FALSE : TRUE;
    DwmSetWindowAttribute(window, immersiveDarkMode, &dark, sizeof(dark));
}
