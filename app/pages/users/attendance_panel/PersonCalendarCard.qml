pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vantiro

// "Day by day": a square per day of the period, coloured by the day's status.
DGlass {
    id: root

    property var section: ({})
    property int shownCell: -1

    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column

        width: parent.width
        spacing: 12

        DCardHeader {
            Layout.fillWidth: true
            title: qsTr("Day by day")
            subtitle: qsTr("Hover a day for details")
        }
        DEmpty {
            Layout.fillWidth: true
            visible: (root.section.message ?? "") !== ""
            icon: "event"
            message: root.section.message ?? ""
        }
        Flow {
            objectName: "calendar"
            Layout.fillWidth: true
            spacing: 5
            Accessible.role: Accessible.Table
            Accessible.name: qsTr("Day by day")

            Repeater {
                model: root.section.cells ?? []

                Rectangle {
                    id: cell

                    required property var modelData
                    required property int index

                    width: 30
                    height: 30
                    radius: 7
                    color: Pal.tones[modelData.tone]
                    opacity: modelData.filled ? 0.9 : 0.7
                    Accessible.role: Accessible.Cell
                    Accessible.name: modelData.tip.replace("\n", ": ")

                    Text {
                        anchors.centerIn: parent
                        text: cell.modelData.day
                        color: cell.modelData.filled ? "white" : Pal.muted
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                    }
                    HoverHandler {
                        onHoveredChanged: root.shownCell = hovered ? cell.index : -1
                    }
                }
            }
        }
        Text {
            Layout.fillWidth: true
            text: root.shownCell >= 0 ? (root.section.cells ?? [])[root.shownCell]?.tip ?? "" : " \n "
            color: Pal.text
            font.pixelSize: 12
        }
        Row {
            spacing: 14
            DLegendRow {
                tone: Pal.success
                label: qsTr("On time")
            }
            DLegendRow {
                tone: Pal.warning
                label: qsTr("Late")
            }
            DLegendRow {
                tone: "#E5484D"
                label: qsTr("Absent")
            }
            DLegendRow {
                tone: Pal.soft
                label: qsTr("Off")
            }
        }
    }
}
