import QtQuick
import QtQuick.Layouts
import Vantiro

// The custom period: two days typed as year-month-day, from the current period. Cancelling, or
// Escape, changes nothing.
Rectangle {
    id: root

    property QtObject model: null
    property bool invalid: false

    signal finished(var result)

    function apply() {
        root.invalid = !root.model.chooseCustomText(fromField.text, toField.text)
        if (!root.invalid)
            root.finished(true)
    }

    radius: 24
    color: Pal.card
    border.width: 1
    border.color: Pal.border

    Component.onCompleted: fromField.field.forceActiveFocus()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 28
        spacing: 12

        Text {
            text: qsTr("Choose a period")
            color: Pal.text
            font.pixelSize: 18
            font.bold: true
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        InputField {
            id: fromField

            objectName: "fromField"
            Layout.fillWidth: true
            label: qsTr("From")
            text: root.model ? root.model.firstDayText : ""
            error: root.invalid
        }
        InputField {
            id: toField

            objectName: "toField"
            Layout.fillWidth: true
            label: qsTr("To")
            text: root.model ? root.model.lastDayText : ""
            error: root.invalid
        }
        Connections {
            target: fromField.field
            function onAccepted() { root.apply() }
        }
        Connections {
            target: toField.field
            function onAccepted() { root.apply() }
        }
        Text {
            Layout.fillWidth: true
            text: root.invalid ? qsTr("Choose a first day on or before the last, within the range below.")
                               : ""
            visible: root.invalid
            wrapMode: Text.Wrap
            color: "#E5484D"
            font.pixelSize: 13
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        Text {
            Layout.fillWidth: true
            text: root.model ? root.model.customHint : ""
            wrapMode: Text.Wrap
            color: Pal.muted
            font.pixelSize: 13
        }
        Item {
            Layout.fillHeight: true
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Item {
                Layout.fillWidth: true
            }
            DButton {
                objectName: "cancelRange"
                kind: DButton.Kind.Ghost
                text: qsTr("Cancel")
                onClicked: root.finished(undefined)
            }
            DButton {
                objectName: "applyRange"
                text: qsTr("Apply")
                onClicked: root.apply()
            }
        }
    }
}
