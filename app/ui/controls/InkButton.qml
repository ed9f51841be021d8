import QtQuick
import Vantiro

// A high-contrast action: brand blue on light, white on dark.
ButtonBase {
    implicitHeight: 50
    radius: 16
    fill: Pal.dark ? "white" : Pal.brand
    foreground: Pal.dark ? Pal.brand : "white"
    fontSize: 15
    fontWeight: Font.Bold
    ringSize: 22
}
