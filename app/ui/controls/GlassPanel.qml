import QtQuick

// A translucent panel for the coloured header of a form.
Rectangle {
    id: root

    default property alias content: inner.data
    property real padding: 14

    implicitWidth: inner.childrenRect.width + 2 * padding
    implicitHeight: inner.childrenRect.height + 2 * padding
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
