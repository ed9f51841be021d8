import QtQuick
import QtTest
import Vantiro

// A rejected login: the failed view, and "Try again anyway" lifting the stop that follows one
// failed login once the password was fixed on the device.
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
        property DesktopShellModel shell
        readonly property DeviceSession controller: DesktopScope.controller

        function initTestCase() {
            fixture.saveDevice("Gate", "an-old-password")
            root = rootComponent.createObject(top)
            shell = findChild(root, "shell").shell
        }

        function cleanupTestCase() {
            root.destroy()
        }

        function item(name) {
            const found = findChild(root, name)
            verify(found, name)
            return found
        }

        name: "ShellLoginRejected"
        when: windowShown

        // The view's stops in Tab order, from a window where nothing has the focus.
        function viewStops() {
            top.forceActiveFocus()
            const names = ["editDeviceButton", "allDevicesButton", "retryButton"]
            const stops = []
            for (let i = 0; i < 30 && stops.length < names.length; ++i) {
                keyClick(Qt.Key_Tab)
                const focused = top.Window.activeFocusItem
                const name = focused && focused.parent ? focused.parent.objectName : ""
                if (names.indexOf(name) >= 0 && stops.indexOf(name) < 0)
                    stops.push(name)
            }
            return stops
        }

        // Runs first, while the view shows the rejected login.
        function test_a_aBlindKeyPressIsNoSecondLogin() {
            tryCompare(shell, "body", DesktopShellModel.Failed, 15000)
            compare(viewStops(), ["editDeviceButton", "allDevicesButton", "retryButton"])

            do
                keyClick(Qt.Key_Tab)
            while (top.Window.activeFocusItem.parent.objectName !== "editDeviceButton")
            keyClick(Qt.Key_Space)
            // The device form opens for the terminal; nothing is sent.
            let back = null
            tryVerify(() => (back = findChild(top.Window.contentItem, "backButton")) !== null)
            verify(!controller.connecting)
            verify(controller.errorIsAuth)
            mouseClick(back)
            tryVerify(() => findChild(top.Window.contentItem, "backButton") === null)
        }

        function test_tryAgainAnywayAfterRejectedLogin() {
            tryCompare(shell, "body", DesktopShellModel.Failed, 15000)
            verify(controller.errorIsAuth)
            compare(item("title").text, "Login rejected")
            compare(item("statusText").text, "Offline")
            const retry = item("retryButton")
            compare(retry.text, "Try again anyway")

            // The operator changed the password on the device to the saved one.
            fixture.setTerminalPassword("an-old-password")
            mouseClick(retry)
            tryVerify(() => controller.connected, 15000)
            compare(shell.body, DesktopShellModel.Pages)
            compare(item("statusText").text, "Connected")
        }

        function test_waysOut() {
            controller.retryConnection()
            tryVerify(() => controller.connected, 15000)
            fixture.setTerminalPassword("something-else")
            controller.retryConnection()
            tryCompare(shell, "body", DesktopShellModel.Failed, 15000)
            mouseClick(item("allDevicesButton"))
            compare(root.shell.page, DesktopShellModel.AllDevices)
            verify(item("allDevicesPage").visible)
        }
    }
}
