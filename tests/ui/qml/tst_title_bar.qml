import QtQuick
import QtQuick.Window
import QtTest
import Vantiro

// The title bar follows the window's state, whoever changed it.
Item {
    id: top

    width: 400
    height: 200

    Component {
        id: windowComponent

        Window {
            id: testWindow

            readonly property alias bar: bar

            width: 900
            height: 600
            visible: true

            DesktopTitleBar {
                id: bar

                width: parent.width
                window: testWindow
            }
        }
    }

    Component {
        id: otherWindow

        Window {
            width: 200
            height: 100
            visible: true
        }
    }

    TestCase {
        name: "TitleBar"
        when: windowShown

        function test_maximiseIconFollowsTheWindow() {
            const window = createTemporaryObject(windowComponent, top)
            waitForRendering(window.bar)
            const button = findChild(window.bar, "maximiseButton")
            compare(button.glyph, "maximise")
            compare(button.Accessible.name, "Maximise")

            mouseClick(button)
            tryCompare(window, "visibility", Window.Maximized)
            tryCompare(button, "glyph", "restore")
            compare(button.Accessible.name, "Restore")

            // Restored by someone else (the system, a keyboard shortcut): the icon follows.
            window.showNormal()
            tryCompare(button, "glyph", "maximise")

            window.showMaximized()
            tryCompare(button, "glyph", "restore")
            mouseDoubleClickSequence(findChild(window.bar, "titleText"))
            tryCompare(button, "glyph", "maximise")
            compare(window.visibility, Window.Windowed)
        }

        function test_titleDimsWithoutFocus() {
            const window = createTemporaryObject(windowComponent, top)
            const title = findChild(window.bar, "titleText")
            window.requestActivate()
            for (let i = 0; i < 50 && !window.active; ++i)
                wait(20)
            if (!window.active)
                skip("this platform does not activate windows")
            tryCompare(title, "color", Pal.text)
            const other = createTemporaryObject(otherWindow, top)
            other.requestActivate()
            for (let i = 0; i < 50 && window.active; ++i)
                wait(20)
            if (window.active)
                skip("this platform does not move the focus between windows")
            tryCompare(title, "color", Pal.muted)
        }
    }
}
