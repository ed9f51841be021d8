import QtQuick
import QtQuick.Controls as QQC
import Vantiro

// The frame of a main-window page: content at most 1480 wide and centred, stacked with a gap.
// A scrollable page scrolls as a whole; a fixed one stretches its children to the full width.
Item {
    id: root

    default property alias content: column.data
    property bool scrollable: true
    property real spacing: 18

    readonly property real sideMargin: ControlRules.pageSideMargin(width)
    readonly property real contentWidth: width - 2 * sideMargin

    function fitChildren() {
        for (let i = 0; i < column.children.length; ++i)
            column.children[i].width = root.contentWidth
    }

    onContentWidthChanged: fitChildren()

    Flickable {
        id: flick
        anchors.fill: parent
        interactive: root.scrollable
        clip: true
        contentWidth: width
        contentHeight: column.y + column.implicitHeight + (root.scrollable ? 40 : 28)
        boundsBehavior: Flickable.StopAtBounds
        QQC.ScrollBar.vertical: QQC.ScrollBar {
            policy: root.scrollable ? QQC.ScrollBar.AsNeeded : QQC.ScrollBar.AlwaysOff
        }

        Column {
            id: column
            x: root.sideMargin
            y: 26
            width: root.contentWidth
            spacing: root.spacing
            onChildrenChanged: root.fitChildren()
        }
    }
}
