#pragma once

#include "app/desktop/controller.h"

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
    Q_PROPERTY(DesktopController* controller READ controller CONSTANT)

public:
    // Tests and the screenshot harness hand the controller their own service factory or
    // relocator before any screen is shown.
    using Setup = std::function<void(DesktopController&)>;
    static void setControllerSetup(Setup setup);

    static DesktopScope* create(QQmlEngine*, QJSEngine*);
    // The scope of an engine's screens (made on first use).
    static DesktopScope* of(QQmlEngine* engine);

    DesktopController* controller() const { return _controller.get(); }

private:
    explicit DesktopScope(QObject* parent);

    std::unique_ptr<DesktopController> _controller;
};

// The controller as QML sees it: made by the scope, never by a screen.
struct DesktopControllerForeign {
    Q_GADGET
    QML_FOREIGN(DesktopController)
    QML_NAMED_ELEMENT(DesktopController)
    QML_UNCREATABLE("The controller is reached through DesktopScope.controller")
};
