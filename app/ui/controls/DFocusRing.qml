import QtQuick
import Vantiro

// The ring around a control that has the keyboard focus. Drawn outside the control with a gap,
// so it stays visible on every surface, the primary gradient included. Only focus that came
// from the keyboard shows it: a mouse click does not leave rings behind.
Rectangle {
    objectName: "focusRing"

    property bool shown: false
    property real controlRadius: 12
    property real gap: 3

    anchors.fill: parent
    anchors.margins: -gap
    radius: controlRadius + gap
    color: "transparent"
    border.width: 2
    border.color: Pal.accent
    visible: shown
}
