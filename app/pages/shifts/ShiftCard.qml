pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vantiro

// One shift: colour, name and default tag, times, days and head count, rules and actions.
AppCard {
    id: root

    property var card: ({})
    property bool canAssign: false

    signal editRequested()
    signal assignRequested()
    signal duplicateRequested()
    signal makeDefaultRequested()
    signal deleteRequested()

    objectName: "shiftCard-" + (card.name ?? "")
    implicitHeight: column.implicitHeight + 2 * padding
    accessibleName: card.name ?? ""

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Rectangle { width: 12; height: 12; radius: 6; color: root.card.color ?? Pal.accent }
            Text {
                Layout.fillWidth: true
                text: root.card.name ?? ""
                elide: Text.ElideRight
                color: Pal.text
                font.pixelSize: 16
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            StatusPill {
                objectName: "defaultTag"
                visible: root.card.isDefault === true
                text: qsTr("Default")
            }
        }
        // An overnight range is long ("10:00 PM - 6:00 AM (+1 day)"): it wraps between its
        // times and the day mark, never inside one ("(+1" over "day)").
        Text {
            objectName: "range"
            Layout.fillWidth: true
            text: (root.card.range ?? "").replace(/ (AM|PM|day\))/g, "\u00a0$1")
            wrapMode: Text.WordWrap
            color: Pal.text
            font.pixelSize: 22
            font.weight: Font.ExtraBold
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "summary"
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: root.card.summary ?? ""
            color: Pal.muted
            font.pixelSize: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Repeater {
            model: root.card.rules ?? []
            delegate: Text {
                required property string modelData
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: modelData
                color: Pal.text
                font.pixelSize: 13
            }
        }
        Flow {
            Layout.fillWidth: true
            Layout.topMargin: 6
            spacing: 8
            DButton { objectName: "editShift"; kind: DButton.Kind.Soft; compact: true; icon: "edit"; text: qsTr("Edit"); onClicked: root.editRequested() }
            DButton {
                objectName: "assignToShift"
                kind: DButton.Kind.Soft; compact: true; icon: "people"; text: qsTr("Assign")
                enabled: root.canAssign
                onClicked: root.assignRequested()
            }
            DButton { kind: DButton.Kind.Soft; compact: true; icon: "copy"; text: qsTr("Duplicate"); onClicked: root.duplicateRequested() }
            DButton {
                objectName: "makeDefault"
                visible: root.card.isDefault !== true
                kind: DButton.Kind.Soft; compact: true; icon: "star"; text: qsTr("Make default")
                onClicked: root.makeDefaultRequested()
            }
            DButton {
                objectName: "deleteShift"
                visible: root.card.isDefault !== true
                kind: DButton.Kind.Danger; compact: true; icon: "delete"; text: qsTr("Delete")
                onClicked: root.deleteRequested()
            }
        }
    }
}
