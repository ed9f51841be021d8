import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// A validity date of the user form: a label above a calendar icon and the date; tapping it
// opens the date picker.
QQC.AbstractButton {
    id: root

    property string label
    property string value

    implicitHeight: 64
    Accessible.role: Accessible.Button
    Accessible.name: label + ": " + value
    Keys.onReturnPressed: clicked()

    background: Rectangle {
        radius: 14
        color: Pal.card
        border.width: 1
        border.color: Pal.border
        DFocusRing { shown: root.visualFocus; controlRadius: 14 }
    }
    contentItem: ColumnLayout {
        spacing: 4
        Text { Layout.leftMargin: 12; text: root.label; color: Pal.muted; font.pixelSize: 12 }
        RowLayout {
            Layout.leftMargin: 12
            spacing: 6
            DIcon { name: "event"; size: 16; color: Pal.accent }
            Text { text: root.value; color: Pal.text; font.pixelSize: 14; font.weight: Font.DemiBold }
        }
    }
}
