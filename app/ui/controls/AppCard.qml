import QtQuick
import QtQuick.Controls as QQC
import Vantiro

// The card of the form screens. With `clickable` it answers taps as a whole.
Item {
    id: root

    default property alias content: inner.data
    property real padding: 18
    property real radius: 20
    property color surface: Pal.card
    property bool clickable: false
    property string accessibleName

    signal clicked()

    // From the children's own sizes: a child that follows the panel's width must not feed back.
    implicitWidth: Array.from(inner.children).reduce((w, c) => Math.max(w, c.implicitWidth), 0)
                   + 2 * padding
    implicitHeight: Array.from(inner.children).reduce((h, c) => Math.max(h, c.implicitHeight), 0)
                    + 2 * padding

    DShadow {
        anchors.fill: parent
        visible: !Pal.dark
        radius: root.radius
        strength: 0.05
        offsetY: 4
        spread: 10
    }

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: tap.pressed ? Qt.darker(root.surface, 1.04) : root.surface
        border.width: 1
        border.color: Pal.border
    }

    QQC.AbstractButton {
        id: tap
        anchors.fill: parent
        visible: root.clickable
        Accessible.role: Accessible.Button
        Accessible.name: root.accessibleName
        onClicked: root.clicked()
    }

    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: root.padding
    }
}
