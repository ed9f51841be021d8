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

    // A click puts the tip away until the pointer leaves: what the button opens (a
    // confirmation, a form) must not sit under it, and the pointer often stays where it was.
    property bool _tipDismissed: false

    onClicked: _tipDismissed = true
    onHoveredChanged: if (!hovered) _tipDismissed = false

    QQC.ToolTip.visible: tooltip !== "" && root.hovered && !_tipDismissed
    QQC.ToolTip.text: tooltip
    QQC.ToolTip.delay: 500
}
