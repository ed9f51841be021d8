/*
 * Gives the host the program's arguments and the window's first placement. On Windows the
 * arguments come from the UTF-16 command line, the window is sized for its monitor's DPI and
 * themed, and a native filter forwards its later messages; elsewhere Qt's own arguments and
 * geometry are used.
 */
#include "host/native_window.h"

#include <QCoreApplication>
#include <QWindow>

#ifdef Q_OS_WIN
#include "host/win32/command_line.h"
#include "host/win32/dpi.h"
#include "host/win32/window_messages.h"
#include "host/win32/window_theme.h"

#include <QAbstractNativeEventFilter>

namespace {

class MessageFollower : public QAbstractNativeEventFilter {
public:
    explicit MessageFollower(HWND window) : _window(window) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        const MSG* msg = static_cast<const MSG*>(message);
        // Only Windows messages to the prepared window are passed on; returning false lets Qt
        // handle every message as usual.
        if (type == "windows_generic_MSG" && msg->hwnd == _window)
            win32::followWindowMessage(*msg);
        return false;
    }

private:
    HWND _window;
};

} // namespace

QStringList NativeWindow::moduleArguments()
{
    QStringList result;
    for (const std::string& argument : win32::commandLineArguments())
        result.append(QString::fromUtf8(argument));
    return result;
}

void NativeWindow::prepare(QWindow& window)
{
    const HWND handle = reinterpret_cast<HWND>(window.winId());
    const RECT rect = win32::scaledRect(POINT{10, 10}, SIZE{1280, 720});
    SetWindowPos(handle, nullptr, rect.left, rect.top, rect.right - rect.left,
                 rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    win32::applyFrameTheme(handle);
    // Static so the filter outlives this call; it is built on the first call only, so it keeps the
    // first prepared window's handle.
    static MessageFollower follower(handle);
    QCoreApplication::instance()->installNativeEventFilter(&follower);
}

#else

QStringList NativeWindow::moduleArguments()
{
    return QCoreApplication::arguments().mid(1);
}

void NativeWindow::prepare(QWindow& window)
{
    window.setGeometry(10, 10, 1280, 720);
}

#endif
