import QtQuick
import Vantiro

// A responsive grid: as many columns of at least `minTileWidth` as fit, every tile as wide as
// the shared width allows.
Item {
    id: root

    default property alias tiles: grid.data
    property real minTileWidth: 260
    property real gap: 16

    readonly property int columns: ControlRules.gridColumns(width, minTileWidth, gap)
    readonly property real tileWidth: ControlRules.gridTileWidth(width, minTileWidth, gap)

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
