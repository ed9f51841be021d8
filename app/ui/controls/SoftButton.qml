import QtQuick
import Vantiro

// A secondary action of a form.
ButtonBase {
    implicitHeight: 52
    radius: 18
    fill: Pal.selected
    foreground: Pal.accent
    fontSize: 15.5
    fontWeight: Font.Bold
    disabledOpacity: 0.55
}
