import QtQuick
import QtQuick.Layouts
import Vantiro

// Shown on the device pages after connecting failed: what went wrong, a retry that for a
// rejected login first lifts the stop after one failed login, and ways out.
Item {
    id: root

    required property DesktopController controller

    DGlass {
        anchors.centerIn: parent
        width: 440
        padding: 32
        radius: 28
        blur: true

        ColumnLayout {
            width: 440 - 64
            spacing: 14

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 88
                implicitHeight: 88
                radius: 44
                color: Qt.alpha(root.controller.errorIsAuth ? Pal.warning : Pal.danger, 0.14)

                DIcon {
                    anchors.centerIn: parent
                    name: root.controller.errorIsAuth ? "lock" : "wifiOff"
                    size: 38
                    color: root.controller.errorIsAuth ? Pal.warning : Pal.danger
                }
            }

            Text {
                objectName: "errorTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: root.controller.errorIsAuth ? qsTr("Login rejected") : qsTr("Can't reach the device")
                font.pixelSize: 19
                font.weight: Font.Bold
                color: Pal.text
            }

            Text {
                objectName: "errorText"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.controller.errorText
                font.pixelSize: 14
                color: Pal.text
            }

            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                visible: root.controller.errorIsAuth
                text: qsTr("To avoid locking the device, the app stops after one failed login. Use the settings button (top right) to fix the password, or try again if you changed it on the device.")
                font.pixelSize: 12
                color: Pal.muted
            }

            DButton {
                objectName: "retryButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 220
                Layout.topMargin: 4
                text: root.controller.errorIsAuth ? qsTr("Try again anyway") : qsTr("Retry")
                icon: "refresh"
                onClicked: root.controller.retryConnection()
            }

            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 4
                spacing: 10

                DButton {
                    objectName: "editDeviceButton"
                    kind: DButton.Kind.Soft
                    compact: true
                    text: qsTr("Edit device")
                    icon: "tune"
                    // The device form lives on All devices until it opens as a dialog here.
                    onClicked: root.controller.go(5)
                }

                DButton {
                    objectName: "allDevicesButton"
                    kind: DButton.Kind.Soft
                    compact: true
                    text: qsTr("All devices")
                    icon: "devices"
                    onClicked: root.controller.go(5)
                }
            }
        }
    }
}
