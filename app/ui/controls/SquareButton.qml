import QtQuick
import QtQuick.Controls as QQC
import Vantiro

// A square icon button; on a form's coloured header it turns translucent white.
ButtonBase {
    id: root

    property bool onHeader: false
    property real size: 40
    property string tooltip
    property color iconColor: onHeader ? "white" : Pal.text

    implicitWidth: size
    implicitHeight: size
    padding: 0
    radius: 0.3 * size
    iconSize: 0.5 * size
    fill: onHeader ? Qt.rgba(1, 1, 1, 0.12) : Pal.soft
    hoverFill: onHeader ? Qt.rgba(1, 1, 1, 0.2) : Pal.border
    foreground: iconColor
    accessibleName: tooltip !== "" ? tooltip : icon

    QQC.ToolTip.visible: tooltip !== "" && root.hovered
    QQC.ToolTip.text: tooltip
    QQC.ToolTip.delay: 500
}
