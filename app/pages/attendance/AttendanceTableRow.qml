import QtQuick
import Vantiro

// One row of an attendance table: highlighted under the mouse, the cells laid out by the frame.
Rectangle {
    id: root

    default property alias cells: cellRow.data

    height: 48
    color: hover.hovered ? Pal.soft : "transparent"

    HoverHandler {
        id: hover
    }

    Row {
        id: cellRow

        x: 16
        height: parent.height
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Qt.rgba(Pal.border.r, Pal.border.g, Pal.border.b, 0.6)
    }
}
