import QtQuick
import Vantiro

// A heading between groups of a form.
Text {
    property string label
    text: label.toUpperCase()
    color: Pal.muted
    font.pixelSize: 12
    font.weight: Font.ExtraBold
    Accessible.role: Accessible.Heading
    Accessible.name: label
}
