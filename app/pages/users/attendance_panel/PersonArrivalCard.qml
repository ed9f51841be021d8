import QtQuick
import QtQuick.Layouts
import Vantiro

// "Arrival time": minutes after the shift start per present day, late ones above the line.
DGlass {
    id: root

    property var section: ({})

    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column

        width: parent.width
        spacing: 12

        DCardHeader {
            Layout.fillWidth: true
            title: qsTr("Arrival time")
            subtitle: root.section.subtitle ?? ""
        }
        DEmpty {
            Layout.fillWidth: true
            visible: (root.section.empty ?? "") !== ""
            icon: "schedule"
            message: root.section.empty ?? ""
        }
        DBarChart {
            objectName: "arrivalChart"
            Layout.fillWidth: true
            Layout.preferredHeight: 220
            visible: (root.section.empty ?? "") === ""
            series: [root.section.values ?? []]
            colors: [Pal.success]
            barColors: (root.section.barColors ?? []).map(t => Pal.tones[t])
            labels: root.section.labels ?? []
            tips: root.section.tips ?? []
            barWidth: root.section.barWidth ?? 12
            cornerRadius: root.section.radius ?? 0
            rangeMin: root.section.rangeMin ?? 0
            rangeMax: root.section.rangeMax ?? 0
            rangeStep: root.section.rangeStep ?? 0
            tickLabels: root.section.tickLabels ?? []
            markers: [{ value: 0, color: Pal.muted, dashed: false },
                      { value: root.section.lateAfter ?? 0, color: Pal.warning, dashed: true }]
            summary: root.section.summary ?? ""
        }
    }
}
