pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import Vantiro

// The frame both attendance tables share: a header row of capitals over a list that builds
// only the rows in view, and the empty text. A table wider than the panel scrolls sideways.
// `columns` are {title, width}; one column of width 0 takes what the others leave.
Item {
    id: root

    property var columns: []
    property alias rows: list.model
    property alias delegate: list.delegate
    property string emptyText
    property real minimumWidth: 0
    readonly property real tableWidth: Math.max(root.width, root.minimumWidth)
    readonly property real restWidth: {
        let fixed = 0
        for (const c of root.columns)
            fixed += c.width
        return Math.max(120, root.tableWidth - fixed - 32)
    }

    function columnWidth(index) {
        const w = root.columns[index].width
        return w > 0 ? w : root.restWidth
    }

    clip: true

    Flickable {
        id: sideways

        anchors.fill: parent
        contentWidth: root.tableWidth
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width
        QQC.ScrollBar.horizontal: QQC.ScrollBar {
            policy: sideways.contentWidth > sideways.width ? QQC.ScrollBar.AlwaysOn
                                                           : QQC.ScrollBar.AsNeeded
        }

        Row {
            id: header

            x: 16
            height: 44
            Repeater {
                model: root.columns
                Text {
                    required property var modelData
                    required property int index
                    width: root.columnWidth(index)
                    visible: width >= 1 // a column a table leaves out has no width
                    height: header.height
                    verticalAlignment: Text.AlignVCenter
                    text: modelData.title.toUpperCase()
                    color: Pal.muted
                    font.pixelSize: 11
                    font.weight: Font.ExtraBold
                    font.letterSpacing: 0.6
                    Accessible.role: Accessible.ColumnHeader
                    Accessible.name: modelData.title
                }
            }
        }
        Rectangle {
            y: header.height
            width: root.tableWidth
            height: 1
            color: Pal.border
        }
        ListView {
            id: list

            objectName: "tableRows"
            y: header.height + 1
            width: root.tableWidth
            height: sideways.height - y
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            reuseItems: true
            activeFocusOnTab: true
            keyNavigationEnabled: true
            Accessible.role: Accessible.Table
            Accessible.name: root.emptyText !== "" && count === 0 ? root.emptyText
                                                                  : qsTr("%1 rows").arg(count)
            QQC.ScrollBar.vertical: QQC.ScrollBar {}
            highlightFollowsCurrentItem: false

            DFocusRing {
                anchors.fill: parent
                shown: list.activeFocus
                controlRadius: 8
            }
        }
    }

    Text {
        anchors.centerIn: parent
        visible: list.count === 0
        text: root.emptyText
        color: Pal.muted
        font.pixelSize: 14
    }
}
