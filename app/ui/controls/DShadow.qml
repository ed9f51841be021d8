import QtQuick
import Vantiro

// A soft drop shadow behind a rounded surface of the same size. Qt here has no blur, so it is
// one small image, made once per look and stretched as a nine-patch: a surface of any size costs
// one texture and nine quads, and the falloff is smooth, with no layer edges to show.
Item {
    id: root

    property real radius: 16
    property color color: "black"
    // The darkest point, at the surface's edge.
    property real strength: 0.08
    property real offsetY: 6
    // How far beyond the surface the shadow fades out.
    property real spread: 12
    // Keeps the shadow from under the surface: translucent surfaces would show it through.
    property bool cutOut: false

    BorderImage {
        readonly property var patch: ShadowImages.patch(root.radius, root.spread, root.offsetY,
                                                        root.strength, root.color, root.cutOut,
                                                        root.width, root.height)
        x: -patch.outsetLeft
        y: -patch.outsetTop
        width: root.width + patch.outsetLeft + patch.outsetRight
        height: root.height + patch.outsetTop + patch.outsetBottom
        border.left: patch.left
        border.top: patch.top
        border.right: patch.right
        border.bottom: patch.bottom
        source: patch.source
    }
}
