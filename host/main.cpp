/*
 * Prepares the process and the application object, then hands the QML root and the remaining
 * arguments to the host window loop. On Windows the console and the COM apartment come first; the
 * apartment object lives until main returns, past the event loop.
 */
#include "app/session/app_settings.h"
#include "app/desktop/desktop_scope.h"
#include "app/isapi/exchange_log.h"
#include "app/platform/app_services.h"
#include "host/app_identity.h"
#include "host/host_window.h"
#include "host/native_window.h"

#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

#ifdef Q_OS_WIN
#include "host/win32/com_apartment.h"
#include "host/win32/console.h"
#endif

Q_IMPORT_QML_PLUGIN(VantiroPlugin)

int main(int argc, char** argv)
{
#ifdef Q_OS_WIN
    win32::attachConsole();
    const win32::ComApartment com;
#endif
    // An information request is answered before any GUI object exists, and its code ends the
    // program.
    if (const auto answered = AppIdentity::answerInformationRequest(argc, argv))
        return *answered;
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Vantiro Manager"));
    QGuiApplication::setOrganizationName(QStringLiteral("Vantiro"));
    AppIdentity::apply();
    ExchangeLog::enableFromEnvironment();
    AppServices::installPlatform();
    // Finishes at once: the settings are read synchronously from the preferences store.
    AppSettings::instance().load();
    // The launch password is read once, when the setup is installed, and that same value is given
    // to every session the setup prepares.
    DesktopScope::setControllerSetup([launch = LaunchPassword::takeFromEnvironment()](
                                         DeviceSession& c) { c.setLaunchPassword(launch); });
    QStringList arguments = NativeWindow::moduleArguments();
    const bool exitAfterFirstFrame = AppIdentity::takeExitAfterFirstFrame(arguments);
    return runHost(QUrl(QStringLiteral("qrc:/qt/qml/Vantiro/VantiroApp.qml")), arguments,
                   exitAfterFirstFrame);
}
