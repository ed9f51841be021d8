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

            ErrorView {
                Layout.fillWidth: true
                embedded: true
                controller: root.controller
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
