import QtQuick
import QtQuick.Controls as QQC
import QtTest
import Vantiro

Item {
    id: window
    width: 600
    height: 500

    PickerPopup {
        id: picker
        property int picked: -1
        title: "Start time"
        onTaken: picked = hours.value * 60 + minutes.value

        QQC.SpinBox { id: hours; from: 0; to: 23; editable: true; value: 8 }
        QQC.SpinBox { id: minutes; from: 0; to: 59; editable: true; value: 0 }
    }

    TestCase {
        name: "PickerPopup"
        when: windowShown

        function init() {
            picker.picked = -1
            hours.value = 8
            minutes.value = 0
            picker.open()
            tryVerify(() => picker.opened)
            hours.contentItem.forceActiveFocus()
            hours.contentItem.selectAll()
        }

        // What was typed counts, whichever way OK is given; Escape drops it.
        function test_typedValueIsTaken_data() {
            return [
                { tag: "Return", key: Qt.Key_Return, picked: 22 * 60 },
                { tag: "Enter", key: Qt.Key_Enter, picked: 22 * 60 },
                { tag: "Escape", key: Qt.Key_Escape, picked: -1 }
            ]
        }

        function test_typedValueIsTaken(data) {
            keyClick("2")
            keyClick("2")
            keyClick(data.key)
            tryVerify(() => !picker.visible)
            compare(picker.picked, data.picked)
        }

        function test_outOfRangeIsClampedAndTheTitleNamesThePicker() {
            compare(findChild(picker.contentItem, "pickerTitle").text, "Start time")
            compare(picker.contentItem.Accessible.name, "Start time")
            keyClick("9")
            keyClick("9")
            mouseClick(findChild(picker.contentItem, "pickerOk"))
            tryVerify(() => !picker.visible)
            compare(picker.picked, 23 * 60)
        }
    }
}
