import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// The frame of the date and time pickers: a titled modal card holding spin boxes, with Cancel
// and OK. Enter is OK with what was typed, Escape is Cancel. `taken` reports OK after the spin
// boxes hold what was typed in them.
QQC.Popup {
    id: root

    property string title
    default property alias fields: fieldRow.data

    signal taken()

    // A spin box takes typed digits only when Enter is released or it loses the focus: OK pressed
    // by Enter would come first and read the old value.
    function take() {
        for (let i = 0; i < fieldRow.children.length; ++i) {
            const box = fieldRow.children[i]
            if (!box.editable || !box.contentItem)
                continue
            let typed = NaN
            try {
                typed = box.valueFromText(box.contentItem.text, box.locale)
            } catch (notANumber) {
                // The box keeps its value.
            }
            if (!isNaN(typed))
                box.value = Math.max(box.from, Math.min(box.to, typed))
        }
        taken()
        // Closed after the key or click that took it is through: closing inside its handler
        // leaves the popup's own handling of the same key on a torn-down item.
        Qt.callLater(root.close)
    }

    parent: QQC.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    padding: 20
    closePolicy: QQC.Popup.CloseOnEscape | QQC.Popup.CloseOnPressOutside
    background: Rectangle { radius: 18; color: Pal.card; border.color: Pal.border }

    contentItem: ColumnLayout {
        spacing: 14
        Accessible.role: Accessible.Dialog
        Accessible.name: root.title
        Keys.onReturnPressed: root.take()
        Keys.onEnterPressed: root.take()
        Text {
            objectName: "pickerTitle"
            visible: root.title !== ""
            text: root.title
            color: Pal.text
            font.pixelSize: 16
            font.bold: true
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        RowLayout {
            id: fieldRow
            spacing: 8
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            DButton { kind: DButton.Kind.Ghost; text: qsTr("Cancel"); onClicked: root.close() }
            DButton { objectName: "pickerOk"; text: qsTr("OK"); onClicked: root.take() }
        }
    }
}
