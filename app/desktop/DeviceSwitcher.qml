pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantiro

// The current device with its connection status; the menu switches to another saved device or
// goes looking for new ones.
AbstractButton {
    id: root

    required property DesktopShellModel shell
    required property DeviceSession controller
    readonly property alias menu: menu

    function openMenu() {
        menu.rebuild()
        menu.open()
    }

    implicitHeight: 64
    hoverEnabled: true
    text: qsTr("Switch device")
    // A screen reader says the name first and may leave out the description: the name carries
    // what the operator sees on the button, the description what pressing it does.
    Accessible.name: shell.deviceName + ", " + shell.statusText +
                     (shell.liveText ? ", " + qsTr("events %1").arg(shell.liveText) : "")
    Accessible.description: text
    ToolTip.visible: hovered && !menu.visible
    ToolTip.delay: 600
    ToolTip.text: text
    onClicked: openMenu()

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    background: Rectangle {
        radius: 18
        color: root.hovered || root.menu.visible ? Pal.soft : Qt.alpha(Pal.soft, 0.55)

        Behavior on color {
            ColorAnimation { duration: 160 }
        }

        DFocusRing {
            shown: root.visualFocus
            controlRadius: 18
        }
    }

    contentItem: RowLayout {
        spacing: 10

        Rectangle {
            Layout.leftMargin: 2
            implicitWidth: 44
            implicitHeight: 44
            radius: 12
            color: Pal.card

            DeviceImage {
                anchors.centerIn: parent
                size: 32
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3

            Text {
                objectName: "deviceName"
                Layout.fillWidth: true
                text: root.shell.deviceName
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Pal.text
            }

            RowLayout {
                id: statusRow

                Layout.fillWidth: true
                spacing: 6

                // Reconnecting and Refreshing every 30 s say enough on their own in the
                // narrow sidebar (with their own dot); Live goes with Connected.
                readonly property bool withStatus: root.shell.liveState <= 1 // Off or Live

                Rectangle {
                    visible: statusRow.withStatus
                    implicitWidth: 8
                    implicitHeight: 8
                    radius: 4
                    color: [Pal.muted, Pal.warning, Pal.success, Pal.danger, Pal.warning][root.shell.status]
                }

                Text {
                    objectName: "statusText"
                    visible: statusRow.withStatus
                    text: root.shell.statusText
                    font.pixelSize: 12
                    color: Pal.muted
                }

                LiveIndicator {
                    shell: root.shell
                }
            }
        }

        DIcon {
            Layout.rightMargin: 6
            name: "chevronDown"
            size: 18
            color: Pal.muted
        }
    }

    Menu {
        id: menu

        // Filled when opened, so it always shows the saved list as it is now.
        function rebuild() {
            while (count > 0)
                takeItem(0).destroy()
            const devices = root.shell.devices
            const currentId = root.shell.config.id ?? ""
            for (const device of devices)
                addItem(deviceEntry.createObject(null, { device: device, current: device.id === currentId }))
            if (devices.length > 0)
                addItem(separator.createObject(null))
            addItem(findEntry.createObject(null))
        }

        y: root.height + 6
        width: Math.max(root.width, 260)
        modal: false

        background: Rectangle {
            implicitWidth: 260
            radius: 14
            color: Pal.card
            border.color: Pal.border
        }
    }

    Component {
        id: deviceEntry

        MenuItem {
            id: entry

            required property var device
            required property bool current

            text: device.name
            Accessible.name: device.name
            Accessible.description: device.host
            onTriggered: root.controller.selectDevice(device.id)

            contentItem: RowLayout {
                spacing: 12

                DIcon {
                    name: "router"
                    size: 20
                    color: entry.current ? Pal.accent : Pal.muted
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 1

                    Text {
                        Layout.fillWidth: true
                        text: entry.device.name
                        elide: Text.ElideRight
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: Pal.text
                    }

                    Text {
                        Layout.fillWidth: true
                        text: entry.device.host
                        elide: Text.ElideRight
                        font.pixelSize: 12
                        color: Pal.muted
                    }
                }

                DIcon {
                    name: "check"
                    size: 18
                    color: Pal.accent
                    visible: entry.current
                }
            }
        }
    }

    Component {
        id: separator

        MenuSeparator {
            contentItem: Rectangle {
                implicitHeight: 1
                color: Pal.border
            }
        }
    }

    Component {
        id: findEntry

        MenuItem {
            id: find

            text: qsTr("Find devices on network")
            Accessible.name: text
            onTriggered: root.shell.go(DesktopShellModel.AllDevices)

            contentItem: RowLayout {
                spacing: 12

                DIcon {
                    name: "radar"
                    size: 20
                    color: Pal.accent
                }

                Text {
                    Layout.fillWidth: true
                    text: find.text
                    font.pixelSize: 14
                    color: Pal.text
                }
            }
        }
    }
}
