pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Vantiro

// The window's decorative background: three large soft colour fields behind the content.
// Radial gradients that fade out stand in for heavily blurred discs; none of it takes input.
Rectangle {
    id: root

    default property alias content: holder.data

    color: Pal.background

    Repeater {
        model: [
            { "tone": Pal.accent, "x": -0.14, "y": -0.22, "r": 0.40 },
            { "tone": Pal.tones[Pal.Violet], "x": 0.72, "y": -0.06, "r": 0.34 },
            { "tone": Pal.tones[Pal.Teal], "x": 0.36, "y": 0.70, "r": 0.38 }
        ]

        Shape {
            id: disc
            required property var modelData
            readonly property real r: modelData.r * Math.max(root.width, root.height)
            readonly property color tone: modelData.tone

            x: modelData.x * root.width
            y: modelData.y * root.height
            width: 2 * r
            height: 2 * r
            opacity: Pal.dark ? 0.30 : 0.22

            ShapePath {
                strokeColor: "transparent"
                startX: 0
                startY: 0
                fillGradient: RadialGradient {
                    centerX: disc.r
                    centerY: disc.r
                    centerRadius: disc.r
                    focalX: disc.r
                    focalY: disc.r
                    GradientStop { position: 0; color: disc.tone }
                    GradientStop {
                        position: 0.5
                        color: Qt.rgba(disc.tone.r, disc.tone.g, disc.tone.b, 0.45)
                    }
                    GradientStop {
                        position: 1
                        color: Qt.rgba(disc.tone.r, disc.tone.g, disc.tone.b, 0)
                    }
                }
                PathLine { x: 2 * disc.r; y: 0 }
                PathLine { x: 2 * disc.r; y: 2 * disc.r }
                PathLine { x: 0; y: 2 * disc.r }
                PathLine { x: 0; y: 0 }
            }
        }
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
