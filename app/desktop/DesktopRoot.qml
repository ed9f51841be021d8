import QtQuick
import Vantiro

// The home screen: starts the controller (saved terminals, reconnect to the last one) and holds
// the shell. The controller itself belongs to DesktopScope and closes with the engine.
Item {
    id: root

    readonly property DeviceSession controller: DesktopScope.controller
    // Which page is on show, and the rest of what the shell presents.
    readonly property DesktopShellModel shell: shellView.shell

    Component.onCompleted: controller.start()

    DesktopShell {
        id: shellView

        objectName: "shell"
        anchors.fill: parent
        controller: root.controller
    }
}
