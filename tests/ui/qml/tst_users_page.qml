import QtQuick
import QtTest
import Vantiro

// The Users page against the demo terminal: search and chips narrow the list, a row opens the
// profile, and at a narrow width the profile replaces the list until "Back to list".
Item {
    id: top

    width: 1100
    height: 700

    Component {
        id: rootComponent
        DesktopRoot { anchors.fill: parent }
    }

    TestCase {
        property Item root
        property QtObject users
        readonly property DesktopController controller: DesktopScope.controller

        name: "UsersPage"
        when: windowShown

        function initTestCase() {
            fixture.seedDemo()
            fixture.saveDevice("Front door", fixture.password)
            root = rootComponent.createObject(top)
            tryVerify(() => controller.connected, 15000)
            controller.go(1)
            tryVerify(() => findChild(root, "usersModel") !== null, 5000)
            users = findChild(root, "usersModel")
            tryVerify(() => users.loaded, 15000)
        }

        function cleanupTestCase() {
            root.destroy()
        }

        function cleanup() {
            top.width = 1100
            users.query = ""
            users.filter = 0
            users.selected = ""
        }

        function test_searchNarrowsTheListAndTheCountLine() {
            const total = users.people.total
            verify(total > 10)
            const search = findChild(root, "search")
            mouseClick(search)
            keyClick(Qt.Key_1)
            tryVerify(() => users.people.visibleCount < total)
            compare(findChild(root, "countLine").text, users.people.visibleCount + " of " + total)
            keySequence("ctrl+a")
            keyClick(Qt.Key_Backspace)
            tryCompare(findChild(root, "countLine"), "text", total + " people")
        }

        function test_aChipFiltersAndATappedRowOpensTheProfile() {
            mouseClick(findChild(root, "filter-1")) // No face
            compare(users.filter, 1)
            const rows = findChild(root, "rows")
            tryVerify(() => rows.count === users.people.visibleCount)
            users.filter = 0
            tryVerify(() => rows.count === users.people.total)
            const row = findChild(root, "row-" + users.people.employeeNoAt(0))
            verify(row)
            mouseClick(row)
            compare(users.selected, users.people.employeeNoAt(0))
            const name = findChild(root, "detailName")
            tryVerify(() => name.visible)
            compare(name.text, users.detail.name)
        }

        function test_narrowWidthTakesTurnsAndBackKeepsTheSearch() {
            top.width = 800
            users.query = "a"
            users.selected = users.people.employeeNoAt(0)
            const list = findChild(root, "listPanel")
            tryVerify(() => !list.visible)
            const back = findChild(root, "backToList")
            verify(back.visible)
            mouseClick(back)
            tryVerify(() => list.visible)
            compare(users.query, "a")
            compare(findChild(root, "search").text, "a")
        }

        function test_addUserOpensTheFormWithTheNextNumber() {
            mouseClick(findChild(root, "addUserButton"))
            tryVerify(() => findChild(root.Window.contentItem, "userForm") !== null, 3000)
            const model = findChild(root.Window.contentItem, "userForm")
            compare(model.employeeNo, users.nextId)
            compare(model.title, "New Identity")
            keyClick(Qt.Key_Escape)
            tryVerify(() => findChild(root.Window.contentItem, "userForm") === null, 3000)
        }
    }
}
