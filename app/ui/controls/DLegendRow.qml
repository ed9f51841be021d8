import QtQuick
import QtQuick.Layouts
import Vantiro

// One line of a chart legend.
RowLayout {
    id: root

    property color tone: Pal.accent
    property string label
    property string value
    property string icon

    spacing: 10

    Item {
        implicitWidth: root.icon !== "" ? 16 : 10
        implicitHeight: implicitWidth
        Rectangle {
            anchors.fill: parent
            visible: root.icon === ""
            radius: width / 2
            color: root.tone
        }
        DIcon {
            visible: root.icon !== ""
            name: root.icon
            size: 16
            color: root.tone
        }
    }
    Text {
        text: root.label
        color: Pal.text
        font.pixelSize: 13
        elide: Text.ElideRight
        Layout.fillWidth: true
    }
    Text {
        text: root.value
        color: Pal.text
        font.pixelSize: 13
        font.bold: true
    }
}
