import QtQuick
import QtTest
import Vantiro

// From a first start with nothing saved to a connected terminal: the search finds it under
// "Found on your network", "Add" opens the device form, Enter in the password connects; "Add
// manually" does the same with a typed address.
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
        id: test

        property Item root
        readonly property DeviceSession controller: DesktopScope.controller

        name: "Devices"
        when: windowShown

        function initTestCase() {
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

        function page() {
            return findChild(root, "allDevicesPage").item
        }

        function type(text) {
            for (const c of text)
                keyClick(c)
        }

        function test_a_firstStartFindsTheTerminalAndAddsIt() {
            tryVerify(() => controller.loaded)
            compare(root.shell.page, DesktopShellModel.AllDevices)
            tryVerify(() => page() !== null)
            compare(page().model.subtitle, "Find your first terminal on the network to get started")

            const card = waitFor("found-127.0.0.1")
            mouseClick(findChild(card, "addButton"))
            const name = waitFor("nameField")
            tryVerify(() => name.field.activeFocus)
            type("Lobby")
            const password = findChild(top.Window.contentItem, "passwordField")
            password.field.forceActiveFocus()
            type(fixture.password)
            keyClick(Qt.Key_Return)

            tryVerify(() => controller.connected, 15000)
            compare(root.shell.config.name, "Lobby")
            tryVerify(() => findChild(top.Window.contentItem, "nameField") === null)
            compare(page().model.subtitle, "1 saved on this computer")
            compare(page().model.found.length, 0)
        }

        // "Add manually" takes the address as typed, refuses a bad one and connects.
        function test_b_addManuallyTakesTheAddressAndConnects() {
            root.shell.go(DesktopShellModel.AllDevices) // connecting opened the dashboard
            mouseClick(waitFor("addManuallyButton"))
            const name = waitFor("nameField")
            tryVerify(() => name.field.activeFocus)
            type("Back office")
            const host = waitFor("hostField")
            host.field.forceActiveFocus()
            type("http://127.0.0.1")
            const port = waitFor("portField")
            port.field.forceActiveFocus()
            port.field.selectAll()
            type(String(fixture.port))
            const password = waitFor("passwordField")
            password.field.forceActiveFocus()
            type(fixture.password)
            keyClick(Qt.Key_Return)
            tryVerify(() => host.error)
            compare(findChild(host, "helper").text,
                    "Enter an IP address or a host name, such as 192.168.1.64")

            host.field.forceActiveFocus()
            host.field.selectAll()
            type("127.0.0.1")
            keyClick(Qt.Key_Return)
            tryVerify(() => controller.connected && root.shell.config.name === "Back office", 15000)
            compare(root.shell.config.port, fixture.port)
            tryVerify(() => findChild(top.Window.contentItem, "nameField") === null)
            root.shell.go(DesktopShellModel.AllDevices)
            tryVerify(() => page() !== null)
            tryCompare(page().model, "subtitle", "2 saved on this computer")
        }
    }
}
