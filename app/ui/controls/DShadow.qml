pragma ComponentBehavior: Bound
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

    readonly property int layers: 8

    Repeater {
        model: root.layers
        Rectangle {
            id: layer
            required property int index
            readonly property real grow: root.spread * (index + 1) / root.layers
            x: -layer.grow / 2
            y: root.offsetY - layer.grow / 2
            width: root.width + layer.grow
            height: root.height + layer.grow
            radius: root.radius + layer.grow / 2
            color: root.color
            // The weights add up to one, so the darkest point is `strength` at any layer count.
            opacity: root.strength * 2 * (root.layers - layer.index)
                     / (root.layers * (root.layers + 1))
        }
    }
}
