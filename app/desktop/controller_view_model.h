#pragma once

#include "app/desktop/controller.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The base of view-models that show the controller's state: QML hands them the controller, and
// `controllerUpdated` fires whenever its state may have changed (a notification, or another
// controller).
class ControllerViewModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(DesktopController* controller READ controller WRITE setController NOTIFY
                   controllerChanged REQUIRED)

public:
    using QObject::QObject;

    DesktopController* controller() const { return _controller; }
    void setController(DesktopController* controller);

signals:
    void controllerChanged();
    void controllerUpdated();

private:
    QPointer<DesktopController> _controller;
};
