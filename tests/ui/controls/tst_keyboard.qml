import QtQuick
import QtTest
import Vantiro

// Keyboard use of the controls: Tab reaches each of them and a ring shows where the focus is;
// Enter and the keypad's Enter press the focused button as Space does, and only that button.
Item {
    id: top

    width: 900
    height: 420

    Column {
        x: 24
        y: 24
        spacing: 14

        DButton { id: dbutton; text: "Save" }
        GradientButton { id: gradient; width: 220; text: "Retry"; icon: "refresh" }
        SquareButton { id: square; icon: "close"; tooltip: "Close" }
        ChoicePill { id: pill; text: "Mon" }
        DSegmented { id: segmented; labels: ["System", "Light", "Dark"] }
        DChip { id: chip; text: "Late" }
        DSearch { id: search; text: "Ann" }
        InputField { id: input; width: 300; label: "Name" }
    }

    SignalSpy { id: dbuttonClicks; target: dbutton; signalName: "clicked" }
    SignalSpy { id: gradientClicks; target: gradient; signalName: "clicked" }
    SignalSpy { id: squareClicks; target: square; signalName: "clicked" }
    SignalSpy { id: pillClicks; target: pill; signalName: "clicked" }
    SignalSpy { id: segmentChoices; target: segmented; signalName: "selected" }
    SignalSpy { id: chipClicks; target: chip; signalName: "clicked" }
    SignalSpy { id: searchEdits; target: search; signalName: "edited" }

    TestCase {
        name: "Keyboard"
        when: windowShown

        // The ring of a focused control: a child of its background, or a sibling of the
        // control's own tap area.
        function ringOf(item) {
            for (const place of [item.background, item.parent]) {
                if (!place)
                    continue
                for (let i = 0; i < place.children.length; ++i)
                    if (place.children[i].objectName === "focusRing")
                        return place.children[i]
            }
            return null
        }

        // A text field shows its focus with the border of its frame.
        function frameOf(item) {
            for (let place = item; place; place = place.parent)
                for (let i = 0; i < place.children.length; ++i)
                    if (place.children[i].objectName === "frame")
                        return place.children[i]
            return null
        }

        function init() {
            top.forceActiveFocus()
        }

        function test_everyTabStopShowsWhereTheFocusIs() {
            const stops = []
            for (let i = 0; i < 14; ++i) {
                keyClick(Qt.Key_Tab)
                const item = top.Window.activeFocusItem
                verify(item, "Tab " + i + " reached nothing")
                if (stops.indexOf(item) >= 0)
                    break
                stops.push(item)
                if (item.cursorPosition !== undefined) {
                    const frame = frameOf(item)
                    verify(frame, "a field without a frame")
                    verify(frame.border.width > 0, "no focus border on a field")
                } else {
                    const ring = ringOf(item)
                    verify(ring, "no focus ring on " + item)
                    verify(ring.visible, "hidden focus ring on " + item)
                }
            }
            // Save, Retry, Close, Mon, three segments, the chip, the search field and its clear
            // button, the form field.
            compare(stops.length, 11)
        }

        function test_aClickLeavesNoRing() {
            mouseClick(dbutton)
            const item = top.Window.activeFocusItem
            verify(item)
            verify(!ringOf(item).visible)
        }

        function test_enterAndKeypadEnterPressTheFocusedButton_data() {
            return [
                { tag: "DButton", target: dbutton, spy: dbuttonClicks },
                { tag: "GradientButton", target: gradient, spy: gradientClicks },
                { tag: "SquareButton", target: square, spy: squareClicks },
                { tag: "ChoicePill", target: pill, spy: pillClicks },
                { tag: "DChip", target: chip, spy: chipClicks }
            ]
        }

        function test_enterAndKeypadEnterPressTheFocusedButton(row) {
            for (const spy of [dbuttonClicks, gradientClicks, squareClicks, pillClicks, chipClicks])
                spy.clear()
            while (top.Window.activeFocusItem === null
                   || !(top.Window.activeFocusItem === row.target
                        || top.Window.activeFocusItem.parent === row.target))
                keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Return)
            compare(row.spy.count, 1)
            keyClick(Qt.Key_Enter, Qt.KeypadModifier)
            compare(row.spy.count, 2)
            let others = 0
            for (const spy of [dbuttonClicks, gradientClicks, squareClicks, pillClicks, chipClicks])
                others += spy === row.spy ? 0 : spy.count
            compare(others, 0)
        }

        function test_enterChoosesTheFocusedSegment() {
            segmentChoices.clear()
            do
                keyClick(Qt.Key_Tab)
            while (top.Window.activeFocusItem.modelData !== "Dark")
            keyClick(Qt.Key_Enter, Qt.KeypadModifier)
            compare(segmentChoices.count, 1)
            compare(segmentChoices.signalArguments[0][0], 2)
        }

        function test_enterInAFieldIsTheFieldsOwn() {
            searchEdits.clear()
            dbuttonClicks.clear()
            do
                keyClick(Qt.Key_Tab)
            while (top.Window.activeFocusItem.cursorPosition === undefined)
            keyClick(Qt.Key_Return)
            compare(search.text, "Ann")
            compare(searchEdits.count, 0)
            compare(dbuttonClicks.count, 0)
        }
    }
}
