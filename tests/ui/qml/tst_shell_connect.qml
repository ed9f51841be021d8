import QtQuick
import QtTest
import Vantiro

// Connecting to a saved terminal, moving between pages and reconnecting. The terminal answers
// slowly so that the connecting state can be seen.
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
        property DesktopShellModel shell
        readonly property DeviceSession controller: DesktopScope.controller

        function initTestCase() {
            fixture.setLatency(400)
            fixture.saveDevice("Front door", fixture.password)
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

        function page(letter) {
            return findChild(root, "page-" + letter + controller.generation)
        }

        function waitConnected() {
            tryVerify(() => controller.connected, 15000)
            compare(shell.body, DesktopShellModel.Pages)
        }

        name: "ShellConnecting"
        when: windowShown

        // With one saved terminal and none remembered, start-up connects to it.
        function test_a_connectingView() {
            tryCompare(shell, "body", DesktopShellModel.Connecting)
            verify(item("nav0").selected)
            compare(item("connectingTitle").text, "Connecting to Front door…")
            compare(item("connectingDetail").text, "127.0.0.1:" + fixture.port)
            compare(item("deviceName").text, "Front door")
            compare(item("statusText").text, "Connecting…")
            for (const index of [0, 1, 2, 3, 4])
                verify(item("nav" + index).enabled)
        }

        function test_b_otherPagesWhileConnecting() {
            verify(controller.connecting)
            mouseClick(item("nav6"))
            verify(item("settingsPage").visible)
            verify(item("openShiftsButton").enabled)
            mouseClick(item("nav1"))
            compare(shell.body, DesktopShellModel.Connecting)
            compare(page("u"), null)
        }

        function test_c_connectedBuildsVisitedPages() {
            waitConnected()
            compare(item("statusText").text, "Connected")
            // Users was opened while connecting, the dashboard is always built.
            verify(page("u").visible)
            verify(page("d"))
            compare(page("a"), null)
            compare(page("v"), null)
            compare(page("s"), null)
        }

        function test_d_pageStateSurvivesNavigation() {
            mouseClick(item("nav1"))
            const users = page("u")
            verify(users.visible)
            mouseClick(item("nav0"))
            verify(!users.visible)
            verify(page("d").visible)
            mouseClick(item("nav2"))
            verify(page("a").visible)
            mouseClick(item("nav1"))
            compare(page("u"), users)
            verify(users.visible)
        }

        function test_e_choosingTheCurrentDeviceRebuildsPages() {
            const before = controller.generation
            const oldUsers = page("u")
            mouseClick(item("deviceSwitcher"))
            const menu = item("deviceSwitcher").menu
            tryVerify(() => menu.opened)
            compare(menu.count, 3) // the device, a divider, "Find devices on network"
            compare(menu.itemAt(0).text, "Front door")
            verify(menu.itemAt(0).current)
            compare(menu.itemAt(2).text, "Find devices on network")
            mouseClick(menu.itemAt(0))
            tryVerify(() => !menu.visible)
            compare(controller.generation, before + 1)
            compare(shell.body, DesktopShellModel.Connecting)
            waitConnected()
            // Fresh pages for the new connection: the one on show and the dashboard only.
            verify(page("u") !== oldUsers)
            verify(page("u").visible)
            verify(page("d"))
            compare(page("a"), null)
            compare(findChild(root, "page-u" + before), null)
        }

        function test_f_relocatingTexts() {
            fixture.saveUnreachableDevice("Warehouse")
            controller.reload()
            tryCompare(root.shell.devices, "length", 2)
            controller.selectDevice(root.shell.devices[1].id)
            tryVerify(() => controller.relocating, 10000)
            compare(shell.body, DesktopShellModel.Connecting)
            compare(item("connectingTitle").text, "Looking for Warehouse on your network…")
            compare(item("connectingDetail").text, "Its IP address may have changed")
            fixture.releaseRelocation()
            tryCompare(shell, "body", DesktopShellModel.Failed)
            compare(item("statusText").text, "Offline")
            compare(item("retryButton").text, "Retry")
        }
    }
}
