import QtQuick
import QtTest
import Vantiro

// The Device page against the simulated terminal: its cards, the door, the backup screen that
// cannot be closed away while it works, and disconnecting only after confirming.
Item {
    id: top

    width: 1100
    height: 1800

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
            fixture.saveDevice("Front door", fixture.password)
            root = rootComponent.createObject(top)
            tryVerify(() => controller.connected, 15000)
            root.shell.go(DesktopShellModel.Device)
        }

        function cleanupTestCase() {
            root.destroy()
        }

        // Items of the page, and of the dialogs over the window.
        function item(name) {
            let found = null
            tryVerify(() => (found = findChild(top.Window.contentItem, name)) !== null, 10000, name)
            return found
        }

        function pageView() {
            return item("page-v" + controller.generation).item
        }

        name: "DevicePage"
        when: windowShown

        function test_a_showsTheTerminal() {
            const page = pageView()
            tryVerify(() => page.model.hasInfo && !page.model.loading, 10000)
            compare(item("modelTitle").text, "VT-K1A341")
            verify(item("capacityCard").visible)
            verify(item("healthCard").visible)
            compare(item("devicePage").visible, true)
        }

        function test_b_doorDisablesBothButtonsWhileSending() {
            const page = pageView()
            const spy = createTemporaryObject(signalSpy, test, { target: page.model, signalName: "toast" })
            const open = item("openDoorButton")
            const close = item("closeDoorButton")
            mouseClick(open)
            verify(open.busy)
            verify(!close.enabled)
            spy.wait(10000)
            compare(spy.signalArguments[0][0], "Door opened")
            verify(open.enabled && close.enabled)
        }

        function test_c_a_backupRunsAndTheScreenClosesOnlyWhenIdle() {
            mouseClick(item("backupButton"))
            const screen = item("startButton")
            fixture.setLatency(120)
            mouseClick(screen)
            const close = item("closeButton")
            tryVerify(() => !close.enabled, 5000)
            keyClick(Qt.Key_Escape) // ignored while the backup runs
            verify(findChild(top.Window.contentItem, "closeButton") !== null)
            tryVerify(() => item("doneView").visible, 30000)
            fixture.setLatency(0)
            verify(close.enabled)
            compare(item("savedPath").visible, true)
            mouseClick(close)
            tryVerify(() => findChild(top.Window.contentItem, "closeButton") === null, 5000)
        }

        // The toolkit's own file dialog stands in where the desktop has none; it must open (a
        // missing part of it once took the whole program down) and start where backups are saved.
        function test_c_restoreOpensTheFileDialog() {
            mouseClick(item("backupButton"))
            item("modeSwitch").selected(1)
            mouseClick(item("chooseFileButton"))
            const dialog = item("restorePanel").fileDialog
            tryVerify(() => dialog.visible, 5000)
            verify(String(dialog.currentFolder).startsWith("file:///"))
            dialog.reject()
            tryVerify(() => !dialog.visible)
            verify(item("pickView").visible)
            mouseClick(item("closeButton"))
            tryVerify(() => findChild(top.Window.contentItem, "closeButton") === null, 5000)
        }

        function test_d_disconnectAsksFirst() {
            mouseClick(item("disconnectButton"))
            mouseClick(item("cancelButton"))
            tryVerify(() => findChild(top.Window.contentItem, "cancelButton") === null)
            verify(controller.connected)

            mouseClick(item("disconnectButton"))
            mouseClick(item("confirmButton"))
            tryVerify(() => !controller.hasConfig, 5000)
            compare(root.shell.page, DesktopShellModel.AllDevices)
        }

        Component {
            id: signalSpy
            SignalSpy {}
        }
    }
}
