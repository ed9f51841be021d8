import QtQuick
import QtTest
import Vantiro

Item {
    width: 400
    height: 100

    DSearch {
        id: search
        width: 300
    }

    SignalSpy {
        id: edits
        target: search
        signalName: "edited"
    }

    TestCase {
        name: "DSearch"
        when: windowShown

        function test_clearButtonEmptiesTheFieldAndReportsIt() {
            const clear = findChild(search, "clearButton")
            verify(!clear.visible, "no clear button without text")

            search.forceActiveFocus()
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_B)
            compare(search.text, "ab")
            verify(clear.visible)
            compare(edits.signalArguments[edits.count - 1][0], "ab")

            mouseClick(clear)
            compare(search.text, "")
            verify(!clear.visible)
            compare(edits.signalArguments[edits.count - 1][0], "")
        }
    }
}
