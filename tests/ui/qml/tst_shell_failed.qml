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
        readonly property DesktopController controller: DesktopScope.controller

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
            compare(controller.page, 5)
            verify(item("allDevicesPage").visible)
        }
    }
}
