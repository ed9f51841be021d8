import QtQuick
import QtQuick.Controls
import Vantiro

// One of the three window buttons at the right end of the title bar.
AbstractButton {
    id: root

    // "minus", "close", or "maximise"/"restore" (one square or two overlapping ones).
    property string glyph
    property real glyphSize: 15
    // The close button turns red on hover, as the system's own does.
    property bool danger: false

    implicitWidth: 46
    implicitHeight: 38
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    Accessible.name: text

    background: Rectangle {
        color: !root.hovered ? "transparent" : root.danger ? Pal.closeHover : Qt.alpha(Pal.text, 0.08)

        Behavior on color {
            ColorAnimation { duration: 100 }
        }
    }

    contentItem: Item {
        readonly property color ink: root.danger && root.hovered ? "white" : Pal.text

        DIcon {
            anchors.centerIn: parent
            visible: root.glyph === "minus" || root.glyph === "close"
            name: root.glyph
            size: root.glyphSize
            color: parent.ink
        }

        // The square icons are drawn to the pixel: at 13-15 px a stroked path looks blurred.
        Rectangle {
            objectName: "backSquare"
            visible: root.glyph === "restore"
            x: Math.round((parent.width - root.glyphSize) / 2) + 3
            y: Math.round((parent.height - root.glyphSize) / 2) - 1
            width: root.glyphSize - 2
            height: root.glyphSize - 2
            color: "transparent"
            border.width: 1
            border.color: parent.ink
        }

        Rectangle {
            objectName: "frontSquare"
            visible: root.glyph === "maximise" || root.glyph === "restore"
            x: Math.round((parent.width - root.glyphSize) / 2)
            y: Math.round((parent.height - root.glyphSize) / 2) + (root.glyph === "restore" ? 2 : 0)
            width: root.glyph === "restore" ? root.glyphSize - 2 : root.glyphSize
            height: width
            color: root.glyph === "restore" ? Qt.tint(Pal.background, root.background.color) : "transparent"
            border.width: 1
            border.color: parent.ink
        }
    }
}
