import QtQuick
import QtTest
import Vantiro

// A terminal saved without a password here (a machine with no secure store) is never logged into
// with an empty one: its form opens on the password. A wrong password typed there is refused
// once, the form keeps the focus on the password, and the right one connects. Removing the
// connected terminal disconnects first and forgets its password.
Item {
    id: top

    width: 1366
    height: 800

    Component {
        id: rootComponent

        DesktopRoot {
            anchors.fill: parent
        }
    }

    TestCase {
        property Item root
        property string gateId
        readonly property DeviceSession controller: DesktopScope.controller

        name: "DeviceFlows"
        when: windowShown

        function initTestCase() {
            gateId = fixture.saveDevice("Gate", "")
            root = rootComponent.createObject(top)
        }

        function cleanupTestCase() {
            root.destroy()
        }

        function waitFor(name) {
            let found = null
            tryVerify(() => (found = findChild(top.Window.contentItem, name)) !== null
                      && found.visible, 15000, name)
            return found
        }

        function gone(name) {
            tryVerify(() => findChild(top.Window.contentItem, name) === null, 15000, name)
        }

        function type(text) {
            for (const c of text)
                keyClick(c)
        }

        function retype(field, text) {
            field.field.selectAll()
            keyClick(Qt.Key_Delete)
            type(text)
        }

        function test_a_noPasswordOpensTheFormAndAWrongOneIsRefusedOnce() {
            const password = waitFor("passwordField")
            tryVerify(() => password.field.activeFocus)
            verify(!controller.connecting)
            verify(!controller.connected)

            type("not-it")
            keyClick(Qt.Key_Return)
            const error = waitFor("errorText")
            verify(error.text.length > 0)
            tryVerify(() => password.field.activeFocus, 15000)
            verify(!controller.connected)

            retype(password, fixture.password)
            keyClick(Qt.Key_Return)
            tryVerify(() => controller.connected, 15000)
            compare(root.shell.config.id, gateId)
            gone("passwordField")
        }

        // The form is one component shared by every opening: closing one must not take it away.
        function test_b_a_theFormOpensEveryTime() {
            tryVerify(() => controller.connected, 15000)
            root.shell.go(DesktopShellModel.AllDevices)
            const card = waitFor("saved-Gate")
            for (let i = 0; i < 2; ++i) {
                mouseClick(findChild(card, "editButton"))
                mouseClick(waitFor("backButton"))
                gone("backButton")
            }
        }

        function test_b_removingTheConnectedTerminalDisconnectsFirst() {
            tryVerify(() => controller.connected, 15000)
            root.shell.go(DesktopShellModel.AllDevices)
            const card = waitFor("saved-Gate")
            mouseClick(findChild(card, "removeButton"))
            mouseClick(waitFor("confirmButton"))

            tryVerify(() => !controller.connected, 15000)
            gone("saved-Gate")
            compare(root.shell.devices.length, 0)
            compare(root.shell.page, DesktopShellModel.AllDevices)
        }
    }
}
