#include "app/ui/view_model.h"

#include "app/session/device_session.h"

void ViewModel::setController(DeviceSession* controller)
{
    if (_controller == controller)
        return;
    if (_controller)
        QObject::disconnect(_controller, nullptr, this, nullptr);
    _controller = controller;
    if (_controller)
        connect(_controller, &DeviceSession::changed, this,
                &ViewModel::controllerUpdated);
    emit controllerChanged();
    emit controllerUpdated();
}
