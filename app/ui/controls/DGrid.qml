import QtQuick
import Vantiro

// A responsive grid: as many columns of at least `minTileWidth` as fit, every tile as wide as
// the shared width allows. Given `evenCount`, the number of its tiles, no row is left short.
Item {
    id: root

    default property alias tiles: grid.data
    property real minTileWidth: 260
    property real gap: 16
    property int evenCount: 0

    readonly property int columns: evenCount > 0
        ? ControlRules.evenGridColumns(width, minTileWidth, gap, evenCount)
        : ControlRules.gridColumns(width, minTileWidth, gap)
    readonly property real tileWidth: ControlRules.tileWidthFor(width, columns, gap)

    implicitHeight: grid.implicitHeight

    function fitTiles() {
        for (let i = 0; i < grid.children.length; ++i)
            grid.children[i].width = root.tileWidth
    }

    onTileWidthChanged: fitTiles()

    Grid {
        id: grid
        width: root.width
        columns: root.columns
        spacing: root.gap
        onChildrenChanged: root.fitTiles()
    }
}
