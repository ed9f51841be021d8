#pragma once

#include "app/session/device_session.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

// The base of every page's and screen's view-model: QML hands them the device session, and
// `controllerUpdated` fires whenever its state may have changed (a notification, or another
// session).
class ViewModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(DeviceSession* controller READ controller WRITE setController NOTIFY
                   controllerChanged REQUIRED)

public:
    using QObject::QObject;

    DeviceSession* controller() const { return _controller; }
    void setController(DeviceSession* controller);
    // The current terminal's client, shared: work in flight keeps the client it started with
    // even when the session moves on to another terminal.
    std::shared_ptr<IsapiService> service() const
    {
        return _controller ? _controller->sharedService() : nullptr;
    }

signals:
    void controllerChanged();
    void controllerUpdated();

private:
    QPointer<DeviceSession> _controller;
};
