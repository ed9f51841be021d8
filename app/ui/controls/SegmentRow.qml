pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import Vantiro

// A choice among a few labels on a soft track, the chosen one raised. It reports taps and
// leaves the choice to its owner, who binds `current` back. The wrappers choose the looks.
Rectangle {
    id: root

    property var labels: []
    property int current: 0
    property bool equalWidth: false
    property bool upperCase: false
    property color chosenFill: Pal.card
    property color chosenText: Pal.text
    property color idleText: Pal.muted
    property real fontSize: 13
    property int chosenWeight: Font.Bold
    property int idleWeight: Font.Medium
    property bool raised: !Pal.dark
    property real segmentHeight: 32

    signal selected(int index)

    implicitHeight: segmentHeight + 8
    implicitWidth: row.implicitWidth + 8
    radius: 12
    color: Pal.soft

    Row {
        id: row
        x: 4
        y: 4
        spacing: 2

        Repeater {
            model: root.labels

            QQC.AbstractButton {
                id: segment
                required property string modelData
                required property int index
                readonly property bool chosen: index === root.current

                height: root.segmentHeight
                width: root.equalWidth
                    ? (root.width - 8 - (root.labels.length - 1) * row.spacing) / root.labels.length
                    : implicitWidth
                implicitWidth: implicitContentWidth + 28
                hoverEnabled: true
                readonly property int accessibleRole: Accessible.RadioButton
                Accessible.name: modelData
                checked: chosen
                onClicked: root.selected(index)

                background: Item {
                    DShadow {
                        anchors.fill: parent
                        visible: segment.chosen && root.raised
                        radius: 9
                        strength: 0.05
                        offsetY: 1
                        spread: 4
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 9
                        color: segment.chosen ? root.chosenFill : "transparent"
                        Behavior on color { ColorAnimation { duration: 180 } }
                    }
                    // Inside the track's margin of 4, clear of the neighbours.
                    DFocusRing {
                        shown: segment.visualFocus
                        controlRadius: 9
                        gap: 2
                    }
                }
                contentItem: Text {
                    text: root.upperCase ? segment.modelData.toUpperCase() : segment.modelData
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    color: segment.chosen ? root.chosenText : root.idleText
                    font.pixelSize: Math.round(root.fontSize)
                    font.weight: segment.chosen ? root.chosenWeight : root.idleWeight
                    Behavior on color { ColorAnimation { duration: 180 } }
                }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
        }
    }
}
