import QtQuick
import QtTest
import Vantiro

Item {
    id: window
    width: 800
    height: 600

    // A navigation column at the left, its last item at the bottom edge, and the area that
    // messages are about beside it.
    MouseArea {
        id: navigation
        width: 200
        height: parent.height
        property int clicks: 0
        onClicked: clicks++
    }

    MouseArea {
        id: pageArea
        x: 200
        width: parent.width - 200
        height: parent.height
        property int clicks: 0
        onClicked: clicks++
    }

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

    // A screen that asks before it deletes: Escape on the question must leave the screen open.
    // `handlesBack` screens end themselves on Escape, the others are ended by the dialog.
    Component {
        id: askingForm
        FocusScope {
            id: asking
            property bool handlesBack: false
            property bool hasUnsavedChanges: false
            signal finished(var result)
            focus: true
            Keys.onEscapePressed: event => {
                if (asking.handlesBack)
                    Dialogs.leaveAsking(asking, asking.hasUnsavedChanges,
                                        () => asking.finished("escaped"))
                else
                    event.accepted = false
            }
            DButton {
                objectName: "deleteButton"
                text: "Delete"
                focus: true
                onClicked: Dialogs.confirm(asking, "Delete card?", "Card 1 is removed.", "Delete")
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

        function test_aToastStaysInItsAreaAndLetsClicksBesideItThrough() {
            navigation.clicks = 0
            pageArea.clicks = 0
            const toast = Dialogs.showToast(pageArea, "No secure password store")
            tryVerify(() => toast.opened)
            compare(toast.x, 216)
            compare(toast.width, 600 - 32)
            compare(toast.y + toast.height, 600 - 16)

            // Where a toast across the whole window would lie: the navigation's last item.
            mouseClick(window, 100, 600 - 30)
            compare(navigation.clicks, 1)
            // Just above the bar, on the page.
            mouseClick(window, 500, toast.y - 4)
            compare(pageArea.clicks, 1)
            toast.close()
        }

        function test_escapeOnAConfirmationLeavesTheScreenUnderIt_data() {
            return [
                { tag: "screen closed by the dialog", handlesBack: false },
                { tag: "screen that handles Escape", handlesBack: true }
            ]
        }

        function test_escapeOnAConfirmationLeavesTheScreenUnderIt(data) {
            Dialogs.showScreenDialog(window, askingForm, { handlesBack: data.handlesBack }, 300, 300)
                .then(value => test.answer = value)
            mouseClick(dialogButton("deleteButton"))
            const cancel = dialogButton("cancelButton")
            tryVerify(() => cancel.Window.activeFocusItem !== null)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !cancel || !cancel.visible)
            wait(50)
            compare(test.answer, "none")
            verify(findChild(window.Window.contentItem, "deleteButton").visible)

            // The next Escape is the screen's.
            keyClick(Qt.Key_Escape)
            tryCompare(test, "answer", data.handlesBack ? "escaped" : undefined)
        }

        function test_aChangedScreenAsksBeforeItIsLeft_data() {
            return [
                { tag: "Escape, kept", escape: true, press: "cancelButton", closed: false },
                { tag: "Escape, discarded", escape: true, press: "confirmButton", closed: true },
                { tag: "outside, kept", escape: false, press: "cancelButton", closed: false },
                { tag: "outside, discarded", escape: false, press: "confirmButton", closed: true },
                { tag: "own Escape, kept", ownEscape: true, escape: true, press: "cancelButton",
                  closed: false },
                { tag: "own Escape, discarded", ownEscape: true, escape: true,
                  press: "confirmButton", closed: true }
            ]
        }

        function test_aChangedScreenAsksBeforeItIsLeft(data) {
            const handlesBack = data.ownEscape === true
            Dialogs.showScreenDialog(window, askingForm,
                                     { hasUnsavedChanges: true, handlesBack: handlesBack }, 300, 300)
                .then(value => test.answer = value)
            dialogButton("deleteButton")
            if (data.escape)
                keyClick(Qt.Key_Escape)
            else
                mouseClick(window, 5, 5)
            const answer = dialogButton(data.press)
            compare(findChild(window.Window.contentItem, "confirmButton").text, "Discard")
            mouseClick(answer)
            if (data.closed) {
                tryCompare(test, "answer", handlesBack ? "escaped" : undefined)
            } else {
                tryVerify(() => findChild(window.Window.contentItem, "cancelButton") === null)
                compare(test.answer, "none")
                verify(findChild(window.Window.contentItem, "deleteButton").visible)
                findChild(window.Window.contentItem, "deleteButton").parent.finished(undefined)
                tryCompare(test, "answer", undefined)
            }
        }

        function test_screenDialogDismissedOutsideHasNoResult() {
            Dialogs.showScreenDialog(window, form, {}, 300, 300)
                .then(value => test.answer = value)
            dialogButton("saveButton")
            mouseClick(window, 5, 5)
            tryCompare(test, "answer", undefined)
        }

        // The dialogs are made from their files by name (see Dialogs.qml): a misspelt or broken
        // file shows here, not on the one path that opens it.
        function test_everyDialogComponentIsReady_data() {
            return [
                { tag: "screen dialog", component: Dialogs._screenDialog },
                { tag: "confirmation", component: Dialogs._confirmDialog },
                { tag: "toast", component: Dialogs._toastComponent },
                { tag: "device form", component: DeviceForms._form },
                { tag: "assign shift", component: ShiftFlows._assign },
                { tag: "people picker", component: ShiftFlows._picker },
                { tag: "shift editor", component: ShiftFlows._editor },
                { tag: "attendance export", component: AttendanceDialogs._export },
                { tag: "date range", component: AttendanceDialogs._range }
            ]
        }

        function test_everyDialogComponentIsReady(data) {
            compare(data.component.status, Component.Ready, data.component.errorString())
        }
    }
}
