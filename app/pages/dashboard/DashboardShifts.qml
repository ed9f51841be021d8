pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vantiro

// "Shifts today": who of each running shift is in.
DGlass {
    id: root

    property var section: ({})

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column

        width: parent.width
        spacing: 14

        DCardHeader {
            Layout.fillWidth: true
            title: qsTr("Shifts today")
            subtitle: qsTr("People in, out of those expected")
        }

        DEmpty {
            Layout.fillWidth: true
            visible: (root.section.rows ?? []).length === 0
            icon: "schedule"
            message: root.section.empty ?? ""
        }

        Flow {
            Layout.fillWidth: true
            spacing: 28

            Repeater {
                model: root.section.rows ?? []

                ColumnLayout {
                    id: shiftColumn

                    required property var modelData

                    spacing: 4
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData.name + ": " + modelData.figure + ", " + modelData.hours

                    RowLayout {
                        spacing: 8
                        Rectangle {
                            width: 10
                            height: 10
                            radius: 5
                            color: shiftColumn.modelData.color
                        }
                        Text {
                            text: shiftColumn.modelData.name
                            color: Pal.text
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                        }
                    }
                    Text {
                        text: shiftColumn.modelData.figure
                        color: Pal.text
                        font.pixelSize: 24
                        font.weight: Font.Bold
                    }
                    Text {
                        text: shiftColumn.modelData.hours
                        color: Pal.muted
                        font.pixelSize: 12
                    }
                }
            }
        }
    }
}
