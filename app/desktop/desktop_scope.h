#pragma once

#include "app/session/device_session.h"

#include <QObject>
#include <QtQml/qqml.h>

#include <functional>
#include <memory>

class QQmlEngine;
class QJSEngine;

// Makes the one controller reachable from every screen (DesktopScope.controller). The controller
// is created with the first screen that asks for it and lives as long as the engine.
class DesktopScope : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(DeviceSession* controller READ controller CONSTANT)

public:
    // Tests and the screenshot harness hand the controller their own service factory or
    // relocator before any screen is shown.
    using Setup = std::function<void(DeviceSession&)>;
    static void setControllerSetup(Setup setup);

    static DesktopScope* create(QQmlEngine*, QJSEngine*);
    // The scope of an engine's screens (made on first use).
    static DesktopScope* of(QQmlEngine* engine);

    DeviceSession* controller() const { return _controller.get(); }

private:
    explicit DesktopScope(QObject* parent);

    std::unique_ptr<DeviceSession> _controller;
};

// The controller as QML sees it: made by the scope, never by a screen.
struct DeviceSessionForeign {
    Q_GADGET
    QML_FOREIGN(DeviceSession)
    QML_NAMED_ELEMENT(DeviceSession)
    QML_UNCREATABLE("The controller is reached through DesktopScope.controller")
};
