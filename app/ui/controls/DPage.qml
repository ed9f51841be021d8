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

    function stretchChildren() {
        let fills = false
        for (let i = 0; i < column.children.length; ++i) {
            column.children[i].Layout.fillWidth = true
            fills = fills || column.children[i].Layout.fillHeight
        }
        _childFillsHeight = fills
    }

    Flickable {
        id: flick
        anchors.fill: parent
        interactive: root.scrollable
        clip: true
        contentWidth: width
        contentHeight: root.scrollable
            ? root.topMargin + column.implicitHeight + root.bottomMargin : height
        boundsBehavior: Flickable.StopAtBounds
        QQC.ScrollBar.vertical: QQC.ScrollBar {
            policy: root.scrollable ? QQC.ScrollBar.AsNeeded : QQC.ScrollBar.AlwaysOff
        }

        ColumnLayout {
            id: column
            x: root.sideMargin
            y: root.topMargin
            width: root.width - 2 * root.sideMargin
            // A layout taller than its children spreads the spare height between them.
            height: root.scrollable || !root._childFillsHeight
                ? implicitHeight : flick.height - root.topMargin - root.bottomMargin
            spacing: root.spacing
            onChildrenChanged: root.stretchChildren()
        }
    }
}
