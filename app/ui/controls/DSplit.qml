import QtQuick
import Vantiro

// Two parts side by side, sharing the width by their flex factors, or stacked below the
// breakpoint. The first two children are the parts.
Item {
    id: root

    default property alias parts: holder.data
    property real firstFlex: 1
    property real secondFlex: 1
    property real breakpoint: 900
    property real gap: 16
    // Side by side, both parts take the height of the taller one.
    property bool stretch: false

    readonly property bool sideBySide: ControlRules.splitSideBySide(width, breakpoint)
    readonly property Item first: holder.children.length > 0 ? holder.children[0] : null
    readonly property Item second: holder.children.length > 1 ? holder.children[1] : null

    implicitHeight: {
        const a = first ? first.implicitHeight : 0
        const b = second ? second.implicitHeight : 0
        return sideBySide ? Math.max(a, b) : a + (second ? gap + b : 0)
    }

    function place() {
        if (!first)
            return
        const firstWidth = sideBySide
            ? ControlRules.splitFirstWidth(width, firstFlex, secondFlex, gap) : width
        first.x = 0
        first.y = 0
        first.width = firstWidth
        if (stretch)
            first.height = sideBySide ? root.implicitHeight : first.implicitHeight
        if (!second)
            return
        second.x = sideBySide ? firstWidth + gap : 0
        second.y = sideBySide ? 0 : first.height + gap
        second.width = sideBySide ? width - firstWidth - gap : width
        if (stretch)
            second.height = sideBySide ? root.implicitHeight : second.implicitHeight
    }

    onWidthChanged: place()
    onSideBySideChanged: place()
    onImplicitHeightChanged: place()
    onFirstChanged: place()
    onSecondChanged: place()

    Item {
        id: holder
        anchors.fill: parent
    }
}
