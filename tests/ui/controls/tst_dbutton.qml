import QtQuick
import QtTest
import Vantiro

Item {
    width: 400
    height: 100

    DButton {
        id: button
        text: "Save"
        icon: "check"
    }

    SignalSpy {
        id: clicks
        target: button
        signalName: "clicked"
    }

    TestCase {
        name: "DButton"
        when: windowShown

        function init() {
            button.busy = false
            button.enabled = true
            clicks.clear()
        }

        function test_busyButtonStaysOpaqueAndIgnoresTaps() {
            button.busy = true
            compare(button.opacity, 1)
            verify(findChild(button, "busyRing").visible)
            mouseClick(button)
            compare(clicks.count, 0)

            button.busy = false
            mouseClick(button)
            compare(clicks.count, 1)
        }

        function test_disabledButtonFadesAndIgnoresTaps() {
            button.enabled = false
            compare(button.opacity, 0.5)
            mouseClick(button)
            compare(clicks.count, 0)
        }
    }
}
