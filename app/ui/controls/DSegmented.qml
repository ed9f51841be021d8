import QtQuick
import Vantiro

// The page family's segmented control: compact segments, each as wide as its label.
SegmentRow {}
