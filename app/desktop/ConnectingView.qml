import QtQuick
import QtQuick.Layouts
import Vantiro

// Shown on the device pages while the controller connects or looks for a moved terminal.
Item {
    id: root

    required property DesktopShellModel shell

    DGlass {
        anchors.centerIn: parent
        width: 340
        padding: 32
        radius: 28
        blur: true

        ColumnLayout {
            width: 340 - 64
            spacing: 12

            DeviceImage {
                Layout.alignment: Qt.AlignHCenter
                size: 150
            }

            DSpinner {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 6
                size: 22
                color: Pal.accent
            }

            Text {
                objectName: "connectingTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.shell.connectingTitle
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: Pal.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Text {
                objectName: "connectingDetail"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.shell.connectingDetail
                font.pixelSize: 13
                color: Pal.muted
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
