import QtQuick
import Vantiro

// A donut with a figure and a word in its centre. `summary` is what a screen reader hears.
Item {
    id: root

    property alias values: ring.values
    property alias colors: ring.colors
    property string centreText
    property string centreCaption
    property string summary

    implicitWidth: 160
    implicitHeight: 160
    Accessible.role: Accessible.Chart
    Accessible.name: summary

    DonutChart {
        id: ring

        anchors.fill: parent
        thickness: Math.max(12, Math.min(root.width, root.height) * 0.13)
        emptyColor: Pal.soft
    }

    Column {
        anchors.centerIn: parent

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.centreText
            color: Pal.text
            font.pixelSize: 26
            font.weight: Font.Bold
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.centreCaption
            color: Pal.muted
            font.pixelSize: 12
        }
    }
}
