import QtQuick
import Vantiro

// A small rounded status label.
Rectangle {
    id: root

    property string text
    property string icon
    property color foreground: Pal.accent
    property color background: Pal.selected

    implicitHeight: 24
    implicitWidth: row.implicitWidth + 18
    radius: 20
    color: background

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        DIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.icon !== ""
            name: root.icon
            size: 14
            color: root.foreground
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            color: root.foreground
            font.pixelSize: 12
            font.bold: true
        }
    }
}
