import QtQuick
import Vantiro

// A translucent rounded panel over the backdrop. Without a background blur the surface stays
// more opaque so that text on it keeps its contrast.
Item {
    id: root

    default property alias content: inner.data
    property real padding: 20
    property real radius: 24
    property bool blur: false

    // From the children's own sizes: a child that follows the panel's width must not feed back.
    implicitWidth: Array.from(inner.children).reduce((w, c) => Math.max(w, c.implicitWidth), 0)
                   + 2 * padding
    implicitHeight: Array.from(inner.children).reduce((h, c) => Math.max(h, c.implicitHeight), 0)
                    + 2 * padding

    DShadow {
        anchors.fill: parent
        radius: root.radius
        strength: Pal.dark ? 0.18 : 0.045
        offsetY: 14
        spread: 32
        cutOut: true
    }

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: Pal.dark ? Qt.rgba(Pal.card.r, Pal.card.g, Pal.card.b, root.blur ? 0.58 : 0.80)
                        : Qt.rgba(1, 1, 1, root.blur ? 0.60 : 0.84)
        border.width: 1
        border.color: Pal.dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(1, 1, 1, 0.7)
    }

    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: root.padding
    }
}
