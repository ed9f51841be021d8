import QtQuick
import Vantiro

// One choice of a set shown as pills (weekdays, roles): the chosen ones on the gradient.
ButtonBase {
    id: root

    property bool selected: false

    implicitHeight: 40
    radius: 24
    padding: 16
    iconSize: 16
    fontSize: 13.5
    accessibleRole: Accessible.RadioButton
    accessibleChecked: selected
    gradientFill: selected
    fill: Pal.card
    foreground: selected ? "white" : Pal.text

    Rectangle {
        anchors.fill: parent
        visible: !root.selected
        radius: root.radius
        color: "transparent"
        border.width: 1
        border.color: Pal.border
    }
}
