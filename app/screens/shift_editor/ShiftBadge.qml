import QtQuick
import Vantiro

// A shift's name on a pill tinted with the shift's colour; `compact` for list rows.
Rectangle {
    id: root

    property string name
    property color tint: Pal.accent
    property bool compact: false

    implicitHeight: compact ? 22 : 28
    implicitWidth: label.implicitWidth + dot.width + (compact ? 20 : 26)
    radius: height / 2
    color: Qt.rgba(tint.r, tint.g, tint.b, Pal.dark ? 0.22 : 0.12)
    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("Shift %1").arg(name)

    Rectangle {
        id: dot
        anchors.left: parent.left
        anchors.leftMargin: root.compact ? 7 : 9
        anchors.verticalCenter: parent.verticalCenter
        width: root.compact ? 6 : 8
        height: width
        radius: width / 2
        color: root.tint
    }
    Text {
        id: label
        anchors.left: dot.right
        anchors.leftMargin: 5
        anchors.right: parent.right
        anchors.rightMargin: root.compact ? 7 : 9
        anchors.verticalCenter: parent.verticalCenter
        text: root.name
        elide: Text.ElideRight
        color: Pal.text
        font.pixelSize: root.compact ? 12 : 13
        font.weight: Font.DemiBold
    }
}
