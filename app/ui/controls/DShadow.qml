import QtQuick

// A soft drop shadow made of a few widening translucent layers, placed behind a rounded
// surface of the same size. No blur is needed, so it draws on every scene graph backend.
Item {
    id: root

    property real radius: 16
    property color color: "black"
    property real strength: 0.08
    property real offsetY: 6
    property real spread: 12

    Repeater {
        model: 4
        Rectangle {
            required property int index
            readonly property real grow: root.spread * (index + 1) / 4
            x: -grow / 2
            y: root.offsetY - grow / 2
            width: root.width + grow
            height: root.height + grow
            radius: root.radius + grow / 2
            color: root.color
            opacity: root.strength * (4 - index) / 4
        }
    }
}
