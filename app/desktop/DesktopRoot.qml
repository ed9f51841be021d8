import QtQuick
import Vantiro

// The home screen: starts the controller (saved terminals, reconnect to the last one) and holds
// the shell. The controller itself belongs to DesktopScope and closes with the engine.
Item {
    id: root

    readonly property DeviceSession controller: DesktopScope.controller

    Component.onCompleted: controller.start()

    DesktopShell {
        objectName: "shell"
        anchors.fill: parent
        controller: root.controller
    }
}
