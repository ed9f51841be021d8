import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// The shift of one person in a form: their own shift or the default one, and a tap to choose.
QQC.AbstractButton {
    id: root

    // "" follows the default shift.
    property string shiftId
    // Re-read whenever the book changes (through `options`).
    readonly property var shown: (choices.options, choices.display(shiftId))

    signal chosen(string shiftId)

    implicitHeight: 58
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Shift: %1").arg(shown.name)
    Keys.onReturnPressed: clicked()
    onClicked: sheet.open()

    ShiftChoicesModel {
        id: choices
        controller: DesktopScope.controller
    }

    ShiftChooserSheet {
        id: sheet
        options: choices.options
        current: root.shiftId
        onPicked: id => root.chosen(id)
    }

    background: Rectangle {
        radius: 16
        color: Pal.soft
        DFocusRing { shown: root.visualFocus; controlRadius: 16 }
    }
    contentItem: RowLayout {
        spacing: 10
        Rectangle { Layout.leftMargin: 16; width: 12; height: 12; radius: 6; color: root.shown.color }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Text {
                objectName: "shiftLabel"
                Layout.fillWidth: true
                text: root.shown.name
                color: Pal.text
                font.pixelSize: 14
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Text {
                Layout.fillWidth: true
                visible: text !== ""
                text: root.shown.line
                color: Pal.muted
                font.pixelSize: 12
                elide: Text.ElideRight
            }
        }
        DIcon { Layout.rightMargin: 14; name: "chevronDown"; size: 18; color: Pal.muted }
    }
}
