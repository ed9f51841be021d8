import QtQuick
import QtTest
import Vantiro

// The shift dialogs as the Shifts page opens them over the shell: the editor creates a shift,
// the people picker leads to the assign dialog, and Escape closes each without a change (asking
// first where something was entered).
Item {
    id: top

    width: 1366
    height: 840

    Component {
        id: rootComponent

        DesktopRoot {
            anchors.fill: parent
        }
    }

    TestCase {
        id: test

        property Item root
        readonly property DeviceSession controller: DesktopScope.controller

        function initTestCase() {
            fixture.seed({ people: { users: [
                { employeeNo: "1", name: "Joanna Reyes" },
                { employeeNo: "2", name: "Mark Olsen" }
            ] } })
            fixture.saveDevice("Front door", fixture.password)
            root = rootComponent.createObject(top)
            tryVerify(() => controller.connected, 15000)
            root.shell.go(DesktopShellModel.Shifts)
        }

        function cleanupTestCase() {
            root.destroy()
            fixture.seed({ people: { users: [] } })
        }

        // The page as the shell's loader built it, once its shifts and people are in.
        function page() {
            let loader = null
            tryVerify(() => (loader = findChild(root, "page-s" + controller.generation)) !== null, 10000)
            tryVerify(() => loader.item !== null && loader.item.model.bookLoaded
                      && loader.item.model.hasPeople, 10000)
            return loader.item
        }

        // Items of the page, and of the dialogs over the window.
        function item(name) {
            let found = null
            tryVerify(() => (found = findChild(top.Window.contentItem, name)) !== null, 10000, name)
            return found
        }

        function gone(name) {
            tryVerify(() => findChild(top.Window.contentItem, name) === null, 5000, name)
        }

        function centre(target) {
            return target.mapToItem(null, target.width / 2, target.height / 2)
        }

        function type(text) {
            for (const letter of text)
                keyClick(letter)
        }

        name: "ShiftDialogs"
        when: windowShown

        function test_a_theEditorClosesByEscapeWithoutAShift() {
            const shifts = page().model
            compare(shifts.cards.length, 1)
            mouseClick(item("newShift"))
            tryVerify(() => item("shiftName").field.activeFocus)
            const swatch = item("swatch-#FF3D5AFE")
            waitForRendering(swatch)
            const mark = findChild(swatch, "chosenMark")
            verify(mark.visible)
            // The check mark, drawn from its corner at its own size, sits in the chosen swatch.
            compare(mark.mapToItem(null, mark.size / 2, mark.size / 2), centre(swatch))
            type("Early")
            keyClick(Qt.Key_Escape) // the typed name is asked about
            mouseClick(item("confirmButton"))
            gone("shiftName")
            compare(shifts.cards.length, 1)
        }

        function test_b_enterInTheEditorCreatesTheShift() {
            const shifts = page().model
            mouseClick(item("newShift"))
            tryVerify(() => item("shiftName").field.activeFocus)
            type("Night")
            keyClick(Qt.Key_Return)
            gone("shiftName")
            compare(shifts.cards.length, 2)
            compare(shifts.cards[1].name, "Night")
            verify(item("shiftCard-Night"))
        }

        function test_c_thePickerClosesByEscape() {
            mouseClick(item("assignPeople"))
            const next = item("continueButton")
            verify(!next.enabled)
            const row = item("pick-1")
            waitForRendering(row)
            verify(row.indicator.x > row.width / 2) // the check box at the row's end
            keyClick(Qt.Key_Escape)
            gone("continueButton")
        }

        function test_d_theAssignDialogFollowsThePickerAndClosesByEscape() {
            mouseClick(item("assignPeople"))
            mouseClick(item("pick-1"))
            mouseClick(item("continueButton"))
            compare(item("assignTitle").text, "Assign shift")
            gone("continueButton")
            mouseClick(item("rangeSwitchSwitch"))
            waitForRendering(item("toDate"))
            compare(item("toDate").width, item("fromDate").width) // a set and an empty date alike
            keyClick(Qt.Key_Escape)
            gone("assignTitle")
        }

        function test_e_anAssignmentMovesTheHeadCount() {
            const card = item("shiftCard-Night")
            verify(findChild(card, "summary").text.endsWith(" · 0 people"))
            mouseClick(findChild(card, "assignToShift"))
            mouseClick(item("pick-2"))
            mouseClick(item("continueButton"))
            mouseClick(item("assignButton"))
            gone("assignTitle")
            tryVerify(() => findChild(item("shiftCard-Night"), "summary").text.endsWith(" · 1 person"))
        }

        // Enter is OK with the hour typed, and the picker says which time it sets.
        function test_f_enterInTheTimePickerKeepsTheTypedTime() {
            mouseClick(item("newShift"))
            tryVerify(() => item("shiftName").field.activeFocus)
            const starts = item("startTile")
            compare(starts.value, "8:00 AM")
            mouseClick(starts)
            const title = item("pickerTitle")
            tryVerify(() => title.visible)
            compare(title.text, "Start time")
            tryVerify(() => item("hours").contentItem.activeFocus)
            type("22")
            keyClick(Qt.Key_Return)
            tryVerify(() => !title.visible)
            // The tiles are made again from the new times: ask for the tile anew.
            tryVerify(() => item("startTile").value === "10:00 PM")
            keyClick(Qt.Key_Escape)
            mouseClick(item("confirmButton"))
            gone("shiftName")
        }
    }
}
