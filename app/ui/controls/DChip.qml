import QtQuick
import QtQuick.Controls as QQC
import Vantiro

// A filter chip.
QQC.AbstractButton {
    id: root

    property bool selected: false
    property string iconName

    implicitHeight: 34
    leftPadding: 14
    rightPadding: 14
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    hoverEnabled: true
    readonly property int accessibleRole: Accessible.CheckBox
    Accessible.name: text
    checked: selected

    background: Rectangle {
        radius: 20
        color: root.selected ? Pal.selected
            : Qt.rgba(Pal.soft.r, Pal.soft.g, Pal.soft.b, root.hovered ? 0.95 : 0.6)
        border.width: root.selected ? 1 : 0
        border.color: Qt.rgba(Pal.accent.r, Pal.accent.g, Pal.accent.b, 0.45)

        DFocusRing {
            shown: root.visualFocus
            controlRadius: 20
        }
    }
    contentItem: Row {
        spacing: 6
        DIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.iconName !== ""
            name: root.iconName
            size: 16
            color: root.selected ? Pal.accent : Pal.muted
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            color: root.selected ? Pal.accent : Pal.muted
            font.pixelSize: 13
            font.weight: root.selected ? Font.Bold : Font.Medium
        }
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
