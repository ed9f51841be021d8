import QtQuick
import QtTest
import Vantiro

// Every page puts its header at the same place, and a page that fills its height follows the
// window when it grows (maximised) or shrinks.
Item {
    id: top

    width: 1100
    height: 662

    Component {
        id: rootComponent

        DesktopRoot {
            anchors.fill: parent
        }
    }

    TestCase {
        property Item root
        readonly property DeviceSession controller: DesktopScope.controller

        function initTestCase() {
            fixture.saveDevice("Front door", fixture.password)
            root = rootComponent.createObject(top)
            tryVerify(() => controller.connected, 15000)
        }

        function cleanupTestCase() {
            root.destroy()
        }

        function pageOf(index) {
            const name = index === 5 ? "allDevicesPage"
                : index === 6 ? "settingsPage" : "page-d" + controller.generation
            const found = findChild(root, name)
            verify(found, name)
            return found
        }

        function titleTop(index) {
            root.shell.go(index)
            const page = pageOf(index)
            tryVerify(() => page.visible)
            waitForRendering(page)
            return findChild(page, "pageTitle").mapToItem(root, 0, 0).y
        }

        name: "ShellLayout"
        when: windowShown

        function test_headersShareOnePlace_data() {
            return [{ tag: "first size", height: 662 }, { tag: "maximised", height: 1040 }]
        }

        function test_headersShareOnePlace(row) {
            top.height = row.height
            const settings = titleTop(6)
            compare(titleTop(5), settings, "All devices")
            compare(titleTop(0), settings, "Dashboard")
            compare(settings, 26)
        }
    }
}
