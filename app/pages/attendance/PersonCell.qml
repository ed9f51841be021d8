import QtQuick
import Vantiro

// A person in a table: an initial in a disc and the name.
Row {
    id: root

    property string name

    spacing: 10

    Rectangle {
        width: 28
        height: 28
        radius: 14
        color: Pal.selected
        Text {
            anchors.centerIn: parent
            text: ControlRules.initialOf(root.name)
            color: Pal.accent
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        width: root.width - 38
        text: root.name
        elide: Text.ElideRight
        color: Pal.text
        font.pixelSize: 14
        font.weight: Font.DemiBold
    }
}
