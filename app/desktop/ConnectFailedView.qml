import QtQuick
import Vantiro

// Shown on the device pages after connecting failed: what went wrong, a retry that for a
// rejected login first lifts the stop after one failed login, and ways out.
Item {
    id: root

    required property DesktopShellModel shell

    DGlass {
        anchors.centerIn: parent
        width: 440
        padding: 32
        radius: 28
        blur: true

        ErrorView {
            width: 440 - 64
            height: implicitHeight
            embedded: true
            model: root.shell

            DButton {
                objectName: "editDeviceButton"
                kind: DButton.Kind.Soft
                compact: true
                text: qsTr("Edit device")
                icon: "tune"
                onClicked: DeviceForms.edit(root, root.shell.controller, root.shell.config.id)
            }

            DButton {
                objectName: "allDevicesButton"
                kind: DButton.Kind.Soft
                compact: true
                text: qsTr("All devices")
                icon: "devices"
                onClicked: root.shell.go(DesktopShellModel.AllDevices)
            }
        }
    }
}
