import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// Asks for a card number: digits only, at most 20. Enter saves, Escape cancels.
QQC.Popup {
    id: root

    signal saved(string number)

    function save() {
        const number = numberField.text.trim()
        close()
        if (number !== "")
            root.saved(number)
    }

    parent: QQC.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(400, parent ? parent.width - 40 : 400)
    modal: true
    padding: 20
    closePolicy: QQC.Popup.CloseOnEscape | QQC.Popup.CloseOnPressOutside
    onOpened: {
        numberField.text = ""
        numberField.field.forceActiveFocus()
    }
    background: Rectangle { radius: 20; color: Pal.card; border.color: Pal.border }

    contentItem: ColumnLayout {
        spacing: 14
        Text {
            text: qsTr("Card number")
            color: Pal.text
            font.pixelSize: 17
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        InputField {
            id: numberField
            objectName: "cardNumberField"
            Layout.fillWidth: true
            hint: qsTr("e.g. 0012345678")
            helper: qsTr("The number printed on, or read from, the card.")
            // Digits only, at most 20: anything else never reaches the field.
            RegularExpressionValidator {
                id: digitsOnly
                regularExpression: /[0-9]{0,20}/
            }
            Component.onCompleted: {
                numberField.field.validator = digitsOnly
                numberField.field.inputMethodHints = Qt.ImhDigitsOnly
                numberField.field.accepted.connect(root.save)
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            DButton { kind: DButton.Kind.Ghost; text: qsTr("Cancel"); onClicked: root.close() }
            DButton { objectName: "saveCardNumber"; text: qsTr("Save"); onClicked: root.save() }
        }
    }
}
