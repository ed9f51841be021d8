import QtQuick
import Vantiro

// A bar chart with its tooltip: hovering a slot, or tapping it on a touch screen, shows that
// slot's text from `tips`. `summary` is what a screen reader hears: the chart's figures in words.
Item {
    id: root

    property alias series: chart.series
    property alias colors: chart.colors
    property alias opacities: chart.opacities
    property alias labels: chart.labels
    property alias stacked: chart.stacked
    property alias barWidth: chart.barWidth
    property alias barGap: chart.barGap
    property alias cornerRadius: chart.cornerRadius
    property alias rangeMin: chart.rangeMin
    property alias rangeMax: chart.rangeMax
    property alias rangeStep: chart.rangeStep
    property alias tickLabels: chart.tickLabels
    property alias barColors: chart.barColors
    property alias markers: chart.markers
    readonly property alias axisTop: chart.axisTop
    property var tips: []
    property string summary
    property int pinnedSlot: -1
    readonly property int shownSlot: hover.hovered ? chart.slotAt(hover.point.position.x)
                                                   : pinnedSlot

    implicitHeight: 220
    Accessible.role: Accessible.Chart
    Accessible.name: summary

    BarChart {
        id: chart

        anchors.fill: parent
        gridColor: Qt.rgba(Pal.muted.r, Pal.muted.g, Pal.muted.b, 0.35)
        labelColor: Pal.muted
    }

    HoverHandler {
        id: hover
    }

    TapHandler {
        onTapped: point => root.pinnedSlot = chart.slotAt(point.position.x)
    }

    Rectangle {
        id: tip

        readonly property string text: root.shownSlot >= 0 ? (root.tips[root.shownSlot] ?? "") : ""

        visible: text !== ""
        width: tipText.implicitWidth + 20
        height: tipText.implicitHeight + 14
        radius: 8
        color: Pal.dark ? "#F1F5F9" : "#0F172A"
        x: Math.max(0, Math.min(root.width - width, chart.slotCenter(root.shownSlot) - width / 2))
        y: 0
        z: 2

        Text {
            id: tipText

            anchors.centerIn: parent
            text: tip.text
            horizontalAlignment: Text.AlignHCenter
            color: Pal.dark ? "#0F172A" : "#F8FAFC"
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
    }
}
