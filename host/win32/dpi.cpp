/*
 * Works out a monitor's scale from its effective DPI, resolving the function at run time, and uses
 * that scale to size and move windows in physical pixels.
 */
#include "dpi.h"

namespace {

// Looked up at run time so that systems without per-monitor DPI still start.
template <typename Function>
Function lookup(const wchar_t* module, const char* name)
{
    HMODULE library = GetModuleHandleW(module);
    if (!library)
        library = LoadLibraryW(module);
    return library ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)))
                   : nullptr;
}

} // namespace

double win32::scaleNear(POINT point)
{
    using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    // Resolved once per process; when the function is missing the scale is 1.
    static const auto getDpiForMonitor = lookup<GetDpiForMonitorFn>(L"shcore.dll", "GetDpiForMonitor");
    if (!getDpiForMonitor)
        return 1.0;
    HMONITOR monitor = MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
    UINT dpiX = 96;
    UINT dpiY = 96;
    if (FAILED(getDpiForMonitor(monitor, 0 /* MDT_EFFECTIVE_DPI */, &dpiX, &dpiY)))
        return 1.0;
    // Only the horizontal DPI is used: 120 DPI gives 1.25.
    return dpiX / 96.0;
}

RECT win32::scaledRect(POINT origin, SIZE size)
{
    const double scale = scaleNear(origin);
    const auto scaled = [scale](LONG value) { return static_cast<LONG>(value * scale); };
    const LONG left = scaled(origin.x);
    const LONG top = scaled(origin.y);
    // At 1.25, origin (10, 10) and 1280 x 720 give left and top 12 (12.5 truncated), right 1612
    // and bottom 912. The monitor is chosen by the unscaled origin.
    return RECT{left, top, left + scaled(size.cx), top + scaled(size.cy)};
}

void win32::applySuggestedRect(HWND window, const RECT& suggested)
{
    SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}
