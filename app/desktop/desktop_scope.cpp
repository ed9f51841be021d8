/*
 * Creates the single device session for QML, with stored preferences and secrets, the network
 * relocator and live events turned on.
 */
#include "app/desktop/desktop_scope.h"

#include "app/session/network_relocator.h"
#include "app/platform/app_services.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace {

// Function-local static, so a setup stored before any scope exists is still there when the first
// scope is built.
DesktopScope::Setup& pendingSetup()
{
    static DesktopScope::Setup setup;
    return setup;
}

} // namespace

void DesktopScope::setControllerSetup(Setup setup)
{
    pendingSetup() = std::move(setup);
}

DesktopScope::DesktopScope(QObject* parent)
    : QObject(parent)
    , _controller(std::make_unique<DeviceSession>(
          DeviceStore(AppServices::instance().prefs, AppServices::instance().secrets)))
{
    _controller->setRelocator(networkRelocator(AppServices::instance().prefs));
    _controller->live()->setEnabled(true);
    // Runs after the relocator is set, so a test setup can replace it.
    if (pendingSetup())
        pendingSetup()(*_controller);
}

DesktopScope* DesktopScope::create(QQmlEngine*, QJSEngine*)
{
    // The engine owns the scope: the controller and its terminal client close with the window.
    return new DesktopScope(nullptr);
}

DesktopScope* DesktopScope::of(QQmlEngine* engine)
{
    // Finds the singleton registered as DesktopScope in module Vantiro 1.0; the engine builds it
    // through create() the first time it is asked.
    const int type = qmlTypeId("Vantiro", 1, 0, "DesktopScope");
    return engine->singletonInstance<DesktopScope*>(type);
}
