import QtQuick
import QtTest
import Vantiro

// The shell with nothing saved: All devices, the device items disabled, an empty switcher.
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

        function initTestCase() {
            root = rootComponent.createObject(top)
            tryVerify(() => controller.loaded)
        }

        function cleanupTestCase() {
            root.destroy()
        }

        function item(name) {
            const found = findChild(root, name)
            verify(found, name)
            return found
        }

        name: "ShellWithoutDevices"
        when: windowShown

        function test_bodyIsAllDevices() {
            verify(item("allDevicesPage").visible)
            verify(!item("settingsPage").visible)
            verify(item("nav5").selected)
        }

        function test_deviceItemsAreDisabledAndIgnoreClicks() {
            for (const page of [0, 1, 2, 3, 4]) {
                const nav = item("nav" + page)
                verify(!nav.enabled, "nav" + page)
                verify(!nav.selected)
                mouseClick(nav)
                compare(root.shell.page, DesktopShellModel.AllDevices)
                verify(item("allDevicesPage").visible)
            }
        }

        function test_switcherWithoutDevice() {
            compare(item("deviceName").text, "No device")
            compare(item("statusText").text, "Not connected")
        }

        function test_menuOffersOnlyFindingDevices() {
            mouseClick(item("deviceSwitcher"))
            const menu = item("deviceSwitcher").menu
            tryVerify(() => menu.opened)
            compare(menu.count, 1)
            compare(menu.itemAt(0).text, "Find devices on network")
            menu.itemAt(0).triggered()
            compare(root.shell.page, DesktopShellModel.AllDevices)
            menu.close()
            tryVerify(() => !menu.visible)
        }

        function test_settingsOpensWithoutDevice() {
            mouseClick(item("nav6"))
            verify(item("settingsPage").visible)
            verify(item("nav6").selected)
            verify(!item("openShiftsButton").enabled)
            mouseClick(item("nav5"))
            verify(item("allDevicesPage").visible)
        }
    }
}
