import QtQuick
import Vantiro

// The empty state of a list or panel.
Column {
    id: root

    property string icon
    property string message

    spacing: 10

    DIcon {
        anchors.horizontalCenter: parent.horizontalCenter
        name: root.icon
        size: 34
        color: Pal.muted
    }
    Text {
        width: root.width
        text: root.message
        color: Pal.muted
        font.pixelSize: 14
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
