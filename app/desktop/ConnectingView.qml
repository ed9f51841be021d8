import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantiro

// Shown on the device pages while the controller connects or looks for a moved terminal.
Item {
    id: root

    required property DesktopShellModel shell

    Rectangle {
        anchors.centerIn: parent
        width: 340
        height: content.implicitHeight + 64
        radius: 28
        color: Qt.alpha(Pal.card, Pal.dark ? 0.78 : 0.86)
        border.color: Pal.border

        ColumnLayout {
            id: content

            anchors.centerIn: parent
            width: parent.width - 64
            spacing: 12

            DIcon {
                Layout.alignment: Qt.AlignHCenter
                name: "router"
                size: 150
                color: Pal.scheme.primary
            }

            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 28
                implicitHeight: 28
                running: root.visible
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
            }

            Text {
                objectName: "connectingDetail"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.shell.connectingDetail
                font.pixelSize: 13
                color: Pal.muted
            }
        }
    }
}
