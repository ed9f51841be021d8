import QtQuick
import QtQuick.Layouts
import QtTest
import Vantiro

// A scrolling page follows the keyboard: a control that Tab reaches out of view is scrolled
// into view, while a click on a control at the edge leaves the page where it is. A fixed page
// gives its list the height left over, and scrolls only when the list's minimum does not fit.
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

    DPage {
        id: fixed

        width: 500
        height: 300
        visible: false
        scrollable: false

        Item { implicitHeight: 100 }
        Item {
            id: list
            Layout.fillHeight: true
            Layout.minimumHeight: 100
        }
    }

    DPageHeader {
        id: header

        y: top.height + 100 // out of the way of the page's clicks
        width: 500
        title: "Title"

        DButton { id: firstAction; text: "Setup guide" }
        DButton { id: secondAction; text: "Search again" }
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

        // The header's actions read left to right in the order a page gives them, at its right
        // edge.
        function test_headerActionsKeepTheirOrder() {
            verify(firstAction.mapToItem(header, 0, 0).x < secondAction.mapToItem(header, 0, 0).x)
            fuzzyCompare(secondAction.mapToItem(header, secondAction.width, 0).x, header.width, 0.5)
        }

        function test_aFixedPageScrollsOnlyWhenItsListCannotFit_data() {
            return [
                // 26 above, 100, 18 between, the list, 28 below.
                { tag: "room to spare", height: 300, listHeight: 128, scrolls: false },
                { tag: "too short", height: 200, listHeight: 100, scrolls: true }
            ]
        }

        function test_aFixedPageScrollsOnlyWhenItsListCannotFit(row) {
            fixed.height = row.height
            const fixedFlick = findChild(fixed, "pageFlick")
            compare(list.height, row.listHeight)
            compare(fixedFlick.interactive, row.scrolls)
            compare(fixedFlick.contentHeight, Math.max(row.height, 26 + 100 + 18 + 100 + 28))
        }
    }
}
