import QtQuick
import Vantiro

// Equal segments with upper-case labels; the chosen one in the ink colours.
SegmentRow {
    equalWidth: true
    upperCase: true
    fontSize: 11.5
    chosenWeight: Font.ExtraBold
    idleWeight: Font.ExtraBold
    chosenFill: Pal.dark ? "white" : Pal.brand
    chosenText: Pal.dark ? Pal.brand : "white"
    raised: false
    segmentHeight: 36
}
