import QtQuick
import QtTest
import Vantiro

// A scrolling page follows the keyboard: a control that Tab reaches out of view is scrolled
// into view, while a click on a control at the edge leaves the page where it is.
Item {
    id: top

    width: 500
    height: 300

    DPage {
        id: page

        anchors.fill: parent

        DButton { id: first; text: "First" }
        Item { implicitHeight: 700 }
        DButton { id: last; text: "Last" }
    }

    TestCase {
        name: "DPage"
        when: windowShown

        readonly property Flickable flick: findChild(page, "pageFlick")

        function shown(item) {
            const y = item.mapToItem(top, 0, 0).y
            return y >= 0 && y + item.height <= top.height
        }

        function init() {
            flick.contentY = 0
            top.forceActiveFocus()
        }

        function test_tabScrollsTheFocusedControlIntoView() {
            keyClick(Qt.Key_Tab)
            verify(shown(first))
            verify(!shown(last))
            keyClick(Qt.Key_Tab)
            compare(top.Window.activeFocusItem.parent, last)
            verify(shown(last))
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            verify(shown(first))
        }

        function test_aClickDoesNotScroll() {
            flick.contentY = 530 // the last button half shown at the bottom edge
            const before = flick.contentY
            const y = last.mapToItem(top, 0, 0).y
            verify(y < top.height && y + last.height > top.height)
            mousePress(last, last.width / 2, 4)
            compare(flick.contentY, before)
            mouseRelease(last, last.width / 2, 4)
        }
    }
}
