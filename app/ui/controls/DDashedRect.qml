import QtQuick
import QtQuick.Shapes
import Vantiro

// A dashed rounded outline (the empty photo tile of the user form): dashes 7 long every 12.
Shape {
    id: root

    property color color: Pal.muted
    property real radius: 36
    readonly property real stroke: 1.8

    layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
    layer.samples: 4

    ShapePath {
        id: outline
        readonly property real h: root.stroke / 2
        readonly property real r: Math.max(0, Math.min(root.radius, root.width / 2 - h,
                                                       root.height / 2 - h))
        readonly property real w: root.width - h
        readonly property real b: root.height - h

        strokeColor: root.color
        strokeWidth: root.stroke
        fillColor: "transparent"
        strokeStyle: ShapePath.DashLine
        // The pattern is counted in stroke widths.
        dashPattern: [7 / root.stroke, 5 / root.stroke]

        PathSvg {
            path: {
                const h = outline.h, r = outline.r, w = outline.w, b = outline.b
                return `M${h + r} ${h}H${w - r}A${r} ${r} 0 0 1 ${w} ${h + r}V${b - r}`
                    + `A${r} ${r} 0 0 1 ${w - r} ${b}H${h + r}A${r} ${r} 0 0 1 ${h} ${b - r}`
                    + `V${h + r}A${r} ${r} 0 0 1 ${h + r} ${h}Z`
            }
        }
    }
}
