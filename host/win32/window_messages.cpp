/*
 * Dispatches the native messages the host must answer: a DPI move adopts the suggested rectangle,
 * and a colour or app-mode change reapplies the frame theme.
 */
#include "window_messages.h"

#include "dpi.h"
#include "window_theme.h"

#include <cwchar>

#ifndef WM_DPICHANGED
// Defined here for SDKs that lack these names.
#define WM_DPICHANGED 0x02E0
#endif
#ifndef WM_DWMCOLORIZATIONCOLORCHANGED
#define WM_DWMCOLORIZATIONCOLORCHANGED 0x0320
#endif

void win32::followWindowMessage(const MSG& message)
{
    switch (message.message) {
    case WM_DPICHANGED:
        applySuggestedRect(message.hwnd, *reinterpret_cast<const RECT*>(message.lParam));
        break;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        applyFrameTheme(message.hwnd);
        break;
    case WM_SETTINGCHANGE:
        // Switching app mode broadcasts "ImmersiveColorSet".
        if (message.lParam
            && std::wcscmp(reinterpret_cast<const wchar_t*>(message.lParam), L"ImmersiveColorSet")
                == 0)
            applyFrameTheme(message.hwnd);
        break;
    default:
        break;
    }
}
