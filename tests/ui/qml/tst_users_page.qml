import QtQuick
import QtTest
import Vantiro

// The Users page in the shell against a terminal with four people: the search and the chips
// narrow the list, a selection opens the profile (beside the list, or instead of it when the
// window is narrow), and the user form with its shift chooser opens and closes by Escape.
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
                { employeeNo: "1", name: "Joanna Reyes",
                  Valid: { enable: true, beginTime: "2025-02-03T00:00:00", endTime: "2037-12-31T23:59:59" } },
                { employeeNo: "2", name: "Mark Olsen", localUIRight: true },
                { employeeNo: "ANN-1", name: "Pia Berg", userType: "visitor" },
                { employeeNo: "4", name: "Tom Hale", userType: "blackList" }
            ] }, credentials: { cards: [{ employeeNo: "1", cardNo: "1234567890" }] } })
            fixture.saveDevice("Front door", fixture.password)
            root = rootComponent.createObject(top)
            tryVerify(() => controller.connected, 15000)
            root.shell.go(DesktopShellModel.Users)
        }

        function cleanupTestCase() {
            root.destroy()
            fixture.seed({ people: { users: [] }, credentials: { cards: [] } })
        }

        // The page as the shell's loader built it for this connection.
        function page() {
            let loader = null
            tryVerify(() => (loader = findChild(root, "page-u" + controller.generation)) !== null, 10000)
            tryVerify(() => loader.item !== null && loader.item.model.loaded, 10000)
            return loader.item
        }

        function rightEdge(target) {
            return target.mapToItem(null, target.width, 0).x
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

        function type(text) {
            for (const letter of text)
                keyClick(letter)
        }

        function clearSearch(users) {
            const search = findChild(page(), "search")
            search.text = ""
            search.edited("")
            compare(users.people.visibleCount, users.people.total)
        }

        name: "UsersPage"
        when: windowShown

        function test_a_searchNarrowsByNameOrNumber() {
            const users = page().model
            compare(users.people.total, 4)
            compare(item("countLine").text, "4 people")

            mouseClick(findChild(page(), "search"))
            type(" ann ")
            compare(users.query, " ann ")
            compare(users.people.visibleCount, 2) // Joanna by name, ANN-1 by number
            compare(item("countLine").text, "2 of 4")
            verify(findChild(page(), "row-1"))
            verify(findChild(page(), "row-ANN-1"))
            clearSearch(users)
        }

        function test_b_aChipFiltersAndTheSelectedChipStays() {
            const users = page().model
            const cases = [
                { chip: 4, rows: ["ANN-1"] },  // Visitors
                { chip: 4, rows: ["ANN-1"] },  // tapped again: still chosen
                { chip: 5, rows: ["2"] },      // Admins
                { chip: 7, rows: ["4"] },      // Blocked
                { chip: 0, rows: ["1", "2", "ANN-1", "4"] }
            ]
            const chips = item("filterChips")
            for (const c of cases) {
                mouseClick(item("filter-" + c.chip))
                compare(users.filter, c.chip, "chip " + c.chip)
                compare(users.people.visibleCount, c.rows.length, "chip " + c.chip)
                for (let row = 0; row < c.rows.length; ++row)
                    compare(users.people.employeeNoAt(row), c.rows[row], "chip " + c.chip)
            }
        }

        // Every chip is in view in the 400-wide panel; Tab reaches each in turn and Space chooses
        // it, which only that chip then shows.
        function test_b_everyChipIsInViewAndChosenByKeyboard() {
            const users = page().model
            const panel = item("listPanel")
            const count = users.filterLabels.length
            waitForRendering(panel)
            mouseClick(findChild(page(), "search"))
            for (let i = 0; i < count; ++i) {
                keyClick(Qt.Key_Tab)
                const chip = item("filter-" + i)
                verify(chip.activeFocus, "Tab reaches chip " + i)
                const at = chip.mapToItem(panel, 0, 0)
                verify(at.x >= 0 && at.x + chip.width <= panel.width
                       && at.y >= 0 && at.y + chip.height <= panel.height, "chip " + i + " in view")
                keyClick(Qt.Key_Space)
                compare(users.filter, i, "chip " + i)
                for (let other = 0; other < count; ++other)
                    compare(item("filter-" + other).selected, other === i, "chip " + other)
            }
            users.filter = 0
        }

        function test_c_selectingAPersonShowsTheProfileBesideTheList() {
            const users = page().model
            verify(item("noSelection").visible)
            mouseClick(item("row-2"))
            compare(users.selected, "2")
            tryVerify(() => item("detailPanel").visible)
            verify(item("listPanel").visible)
            verify(!item("noSelection").visible)
            compare(item("detailName").text, "Mark Olsen")
            verify(!item("backToList").visible)

            // The actions line up at the right edge of the profile's cards.
            waitForRendering(item("detailPanel"))
            const edge = rightEdge(item("changeShift"))
            verify(edge > item("detailPanel").mapToItem(null, 0, 0).x + 400)
            for (const key of ["face", "finger", "card"])
                fuzzyCompare(rightEdge(item("credentialAction-" + key)), edge, 1, key)
        }

        function test_d_narrowWindowTakesTurnsAndKeepsTheSearch() {
            const users = page().model
            users.selected = ""
            top.width = 900 // the page, beside the sidebar, is below 900
            tryVerify(() => !page().wide)
            mouseClick(findChild(page(), "search"))
            type("o")
            const visible = users.people.visibleCount

            mouseClick(item("row-1"))
            tryVerify(() => item("detailPanel").visible && !item("listPanel").visible)
            mouseClick(item("backToList"))
            tryVerify(() => item("listPanel").visible && !item("detailPanel").visible)
            compare(users.selected, "")
            compare(users.query, "o")
            compare(users.people.visibleCount, visible)

            clearSearch(users)
            top.width = 1366
            tryVerify(() => page().wide)
        }

        function test_e_shiftChipsAppearWithASecondShift() {
            const users = page().model
            verify(!item("anyShift").visible)
            root.shell.go(DesktopShellModel.Shifts)
            let shifts = null
            tryVerify(() => (shifts = findChild(root, "page-s" + controller.generation)) !== null
                      && shifts.item !== null && shifts.item.model.bookLoaded, 10000)
            shifts.item.model.duplicate(shifts.item.model.cards[0].id)
            const copy = shifts.item.model.cards[1].id
            root.shell.go(DesktopShellModel.Users)

            tryVerify(() => item("anyShift").visible)
            verify(item("anyShift").selected)
            mouseClick(item("shiftChip-" + copy))
            compare(users.shiftFilter, copy)
            compare(users.people.visibleCount, 0) // everyone follows the default shift
            verify(!item("anyShift").selected)
            mouseClick(item("shiftChip-" + copy)) // the chosen chip clears the filter
            compare(users.shiftFilter, "")
            compare(users.people.visibleCount, 4)
        }

        function test_f_addOpensTheFormAndEscapeClosesIt() {
            const users = page().model
            mouseClick(item("addUserButton"))
            compare(item("idField").text, "5") // one above the largest numeric ID
            tryVerify(() => item("nameField").field.activeFocus)

            // The shift chooser over the form: Escape closes the sheet first, then the form.
            mouseClick(item("shiftField"))
            tryVerify(() => item("shiftChoices").visible)
            verify(item("shiftChoices").activeFocus) // arrows and Enter pick a shift
            keyClick(Qt.Key_Escape)
            gone("shiftChoices")
            verify(findChild(top.Window.contentItem, "nameField") !== null)

            item("nameField").field.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            gone("nameField")
            compare(users.people.total, 4)
        }

        function test_h_cardsOpenFromTheProfileAndCloseByEscape() {
            const users = page().model
            users.selected = "1"
            tryCompare(item("detailName"), "text", "Joanna Reyes")
            waitForRendering(item("detailPanel"))
            mouseClick(item("credentialAction-card"))
            const remove = item("deleteItem0")
            waitForRendering(remove)
            verify(rightEdge(remove) > rightEdge(item("scanButton")) - 30) // at the tile's right edge
            keyClick(Qt.Key_Escape)
            gone("deleteItem0")
        }

        // The panel names its export after the person and counts no absence before their access.
        function test_i_theAttendanceTabKnowsThePerson() {
            const users = page().model
            users.selected = "1"
            users.detailTab = 1
            let panel = null
            tryVerify(() => (panel = item("attendanceTab").item) !== null)
            compare(panel.personName, "Joanna Reyes")
            compare(panel.accessStart.getFullYear(), 2025)
            compare(panel.accessStart.getMonth(), 1)
            users.selected = "2"
            compare(panel.personName, "Mark Olsen")
            compare(panel.employeeNo, "2")
            users.detailTab = 0
        }

        // One Escape closes one layer: the question, then the form; typed input is asked about.
        function test_j_escapeOnDeleteUserLeavesTheFormAndTypedInputIsAskedAbout() {
            const users = page().model
            users.selected = "2"
            tryCompare(item("detailName"), "text", "Mark Olsen")
            mouseClick(item("editUser"))
            const name = item("nameField")
            tryCompare(name, "text", "Mark Olsen")
            mouseClick(item("deleteUser"))
            const verb = item("confirmButton")
            compare(verb.text, "Delete")
            keyClick(Qt.Key_Escape)
            gone("confirmButton")
            verify(findChild(top.Window.contentItem, "nameField") !== null)
            compare(users.people.total, 4)

            name.field.forceActiveFocus()
            type(" Jr")
            keyClick(Qt.Key_Escape)
            compare(item("confirmButton").text, "Discard")
            keyClick(Qt.Key_Escape) // keeps the form and the typed name
            gone("confirmButton")
            compare(item("nameField").text, "Mark Olsen Jr")
            keyClick(Qt.Key_Escape)
            mouseClick(item("confirmButton"))
            gone("nameField")
            compare(users.people.total, 4)
        }

        function test_g_enterSubmitsTheFormAndShowsWhatIsMissing() {
            page()
            mouseClick(item("addUserButton"))
            tryVerify(() => item("nameField").field.activeFocus)
            keyClick(Qt.Key_Return)
            tryVerify(() => item("nameField").error)
            keyClick(Qt.Key_Escape)
            gone("nameField")
        }

        // With the terminal gone, Refresh keeps the list and says beside it that it is not fresh;
        // the switcher reads "Not reachable" until a request is answered again.
        function test_j_aFailedRefreshSaysSoAndTheSwitcherFollows() {
            const users = page().model
            const status = item("statusText")
            compare(status.text, "Connected")
            const notice = findChild(page(), "staleNotice")
            verify(!notice.visible)

            fixture.setTerminalGone(true)
            mouseClick(findChild(page(), "refreshButton"))
            tryVerify(() => notice.visible, 20000)
            verify(!users.loading)
            verify(findChild(notice, "staleMessage").text.startsWith("Not refreshed. "))
            compare(users.people.total, 4)
            verify(findChild(page(), "row-1").visible)
            tryCompare(status, "text", "Not reachable")

            fixture.setTerminalGone(false)
            mouseClick(findChild(notice, "staleRetry"))
            tryVerify(() => !notice.visible && !users.loading, 20000)
            tryCompare(status, "text", "Connected")
            compare(users.people.total, 4)
        }
    }
}
