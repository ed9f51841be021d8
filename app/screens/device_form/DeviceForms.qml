pragma Singleton
import QtQuick

// Opens the device form from any screen. What the form saved is adopted by the controller: a
// new terminal is connected to, an edited current one reconnected. Both resolve with the saved
// entry ({ id, name, host, port }) or undefined when the operator left.
//   DeviceForms.edit(page, controller, deviceId)
//   DeviceForms.add(page, controller, foundTerminal)   ({} to type the terminal's address)
QtObject {
    id: root

    // The component belongs to this object. One without a parent is adopted by the first form's
    // loader and destroyed with that form, and no later form would open.
    readonly property Component _form: Qt.createComponent("DeviceFormScreen.qml",
                                                          Component.PreferSynchronous, root)

    function _open(host, controller, properties) {
        properties.controller = controller
        return Dialogs.showScreenDialog(host, _form, properties).then(saved => {
            if (saved)
                controller.adoptSavedDevice(saved.id)
            return saved
        })
    }

    function edit(host, controller, deviceId) {
        return _open(host, controller, { deviceId: deviceId })
    }

    function add(host, controller, found) {
        return _open(host, controller, { foundDevice: found })
    }
}
