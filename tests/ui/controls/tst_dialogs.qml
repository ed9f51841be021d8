import QtQuick
import QtTest
import Vantiro

Item {
    id: window
    width: 800
    height: 600

    // A form screen that ends itself with a value.
    Component {
        id: form
        Rectangle {
            signal finished(var result)
            property string greeting
            color: "white"
            DButton {
                objectName: "saveButton"
                text: "Save " + parent.greeting
                onClicked: parent.finished({ saved: true })
            }
        }
    }

    TestCase {
        id: test
        name: "Dialogs"
        when: windowShown

        property var answer: "none"

        function init() {
            answer = "none"
        }

        function dialogButton(name) {
            let found = null
            tryVerify(() => (found = findChild(window.Window.contentItem, name)) !== null)
            return found
        }

        function test_confirm_data() {
            return [
                { tag: "verb", press: "confirmButton", answer: true },
                { tag: "cancel", press: "cancelButton", answer: false },
                { tag: "outside", press: "", answer: false }
            ]
        }

        function test_confirm(data) {
            Dialogs.confirm(window, "Delete user?", "Anna Berg is removed from the terminal.",
                            "Delete").then(ok => test.answer = ok)
            const confirm = dialogButton("confirmButton")
            if (data.press === "")
                mouseClick(window, 5, 5)
            else
                mouseClick(dialogButton(data.press))
            tryCompare(test, "answer", data.answer)
            tryVerify(() => !confirm || !confirm.visible)
        }

        function test_screenDialogHandsBackTheScreensResult() {
            Dialogs.showScreenDialog(window, form, { greeting: "user" })
                .then(value => test.answer = value)
            const save = dialogButton("saveButton")
            compare(save.text, "Save user")
            mouseClick(save)
            tryVerify(() => test.answer !== "none")
            compare(test.answer.saved, true)
        }

        function test_aNewToastReplacesTheOneOnShow() {
            const first = Dialogs.showToast(window, "Saved")
            tryVerify(() => first.opened)
            const second = Dialogs.showToast(window, "Can't reach 127.0.0.1.", true)
            tryVerify(() => second.opened)
            tryVerify(() => !first || !first.visible)
            second.close()
        }

        function test_screenDialogDismissedOutsideHasNoResult() {
            Dialogs.showScreenDialog(window, form, {}, 300, 300)
                .then(value => test.answer = value)
            dialogButton("saveButton")
            mouseClick(window, 5, 5)
            tryCompare(test, "answer", undefined)
        }
    }
}
