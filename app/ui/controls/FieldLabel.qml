import QtQuick
import Vantiro

// The caption above a form field.
Text {
    property string label
    text: label.toUpperCase()
    color: Pal.muted
    font.pixelSize: 11
    font.weight: Font.ExtraBold
    font.letterSpacing: 1.1
}
