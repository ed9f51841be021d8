import QtQuick
import Vantiro

// Equal segments; the chosen one raised with accent text.
SegmentRow {
    equalWidth: true
    chosenText: Pal.accent
    segmentHeight: 36
}
