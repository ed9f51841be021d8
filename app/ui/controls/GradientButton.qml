import QtQuick
import Vantiro

// The main action of a form, as wide as its place.
ButtonBase {
    implicitHeight: 50
    radius: 18
    gradientFill: true
    glow: Pal.gradientEnd
    foreground: "white"
    fontSize: 16
    fontWeight: Font.Bold
    ringSize: 22
    disabledOpacity: 0.55
}
