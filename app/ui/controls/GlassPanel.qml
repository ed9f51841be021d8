import QtQuick

// A translucent panel for the coloured header of a form.
Rectangle {
    id: root

    default property alias content: inner.data
    property real padding: 14

    // From the children's own sizes: a child that follows the panel's width must not feed back.
    implicitWidth: Array.from(inner.children).reduce((w, c) => Math.max(w, c.implicitWidth), 0)
                   + 2 * padding
    implicitHeight: Array.from(inner.children).reduce((h, c) => Math.max(h, c.implicitHeight), 0)
                    + 2 * padding
    radius: 18
    color: Qt.rgba(1, 1, 1, 0.12)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.2)

    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: root.padding
    }
}
