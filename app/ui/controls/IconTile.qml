import QtQuick
import Vantiro

// A rounded square holding an icon; the corner and icon scale with the tile.
Rectangle {
    id: root

    property string icon
    property real size: 40
    property color iconColor: Pal.accent
    property color surface: Pal.selected

    implicitWidth: size
    implicitHeight: size
    radius: 0.32 * size
    color: surface

    DIcon {
        anchors.centerIn: parent
        name: root.icon
        size: 0.5 * root.size
        color: root.iconColor
    }
}
