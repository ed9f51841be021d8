/*
 * Changes the watched controller, drops every connection from the old one so its notifications
 * stop reaching this view-model, and then announces both the change and a refresh.
 */
#include "app/desktop/controller_view_model.h"

#include "app/desktop/controller.h"

void ControllerViewModel::setController(DesktopController* controller)
{
    if (_controller == controller)
        return;
    if (_controller)
        QObject::disconnect(_controller, nullptr, this, nullptr);
    _controller = controller;
    if (_controller)
        connect(_controller, &DesktopController::changed, this,
                &ControllerViewModel::controllerUpdated);
    emit controllerChanged();
    emit controllerUpdated();
}
