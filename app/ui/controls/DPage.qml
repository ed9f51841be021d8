import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// The frame of a main-window page: content at most 1480 wide and centred, children stretched to
// that width. A scrollable page scrolls as a whole; a fixed one fills the height, so a child
// with Layout.fillHeight (a list) takes what the others leave. Without such a child the content
// stays at the top, so the header stands at the same place on every page.
Item {
    id: root

    default property alias content: column.data
    property bool scrollable: true
    property real spacing: 18

    readonly property real sideMargin: ControlRules.pageSideMargin(width)
    readonly property real topMargin: 26
    readonly property real bottomMargin: scrollable ? 40 : 28
    property bool _childFillsHeight: false
    readonly property real _fixedRoom: flick.height - topMargin - bottomMargin
    // A fixed page whose content needs more than the window's height scrolls after all: cut
    // off, the bottom of its list would be out of reach.
    readonly property bool _scrolls: scrollable || column.implicitHeight > _fixedRoom + 0.5

    // Keyboard focus that lands below or above the visible part scrolls it into view, so the
    // focus ring of the control that Tab reached is always on screen. Focus taken by a click
    // leaves the page where it is: scrolling between press and release would lose the click.
    function reveal(item) {
        if (!root._scrolls || !item || item.visualFocus === false)
            return
        let inside = item
        while (inside && inside !== column)
            inside = inside.parent
        if (!inside)
            return
        const margin = 16
        const top = item.mapToItem(column, 0, 0).y + column.y - margin
        const bottom = top + item.height + 2 * margin
        if (top < flick.contentY)
            flick.contentY = Math.max(0, top)
        else if (bottom > flick.contentY + flick.height)
            flick.contentY = Math.max(0, Math.min(bottom - flick.height,
                                                  flick.contentHeight - flick.height))
    }

    function stretchChildren() {
        let fills = false
        for (let i = 0; i < column.children.length; ++i) {
            column.children[i].Layout.fillWidth = true
            fills = fills || column.children[i].Layout.fillHeight
        }
        _childFillsHeight = fills
    }

    Connections {
        target: root.Window.window
        enabled: root.visible
        function onActiveFocusItemChanged() {
            root.reveal(root.Window.window.activeFocusItem)
        }
    }

    Flickable {
        id: flick
        objectName: "pageFlick"
        anchors.fill: parent
        interactive: root._scrolls
        clip: true
        contentWidth: width
        contentHeight: root._scrolls ? root.topMargin + column.height + root.bottomMargin : height
        boundsBehavior: Flickable.StopAtBounds
        QQC.ScrollBar.vertical: QQC.ScrollBar {
            policy: root._scrolls ? QQC.ScrollBar.AsNeeded : QQC.ScrollBar.AlwaysOff
        }

        ColumnLayout {
            id: column
            x: root.sideMargin
            y: root.topMargin
            width: root.width - 2 * root.sideMargin
            // A layout taller than its children spreads the spare height between them.
            height: root.scrollable || !root._childFillsHeight
                ? implicitHeight : Math.max(implicitHeight, root._fixedRoom)
            spacing: root.spacing
            onChildrenChanged: root.stretchChildren()
        }
    }
}
