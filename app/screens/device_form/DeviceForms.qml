pragma Singleton
import QtQuick

// Opens the device form from any screen. What the form saved is adopted by the controller: a
// new terminal is connected to, an edited current one reconnected. Both resolve with the saved
// entry ({ id, name, host, port }) or undefined when the operator left.
//   DeviceForms.edit(page, controller, deviceId)
//   DeviceForms.add(page, controller, foundTerminal)   ({} to type the terminal's address)
QtObject {
    id: root

    readonly property Component _form: Component { DeviceFormScreen {} }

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
