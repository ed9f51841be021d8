pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vantiro

// The two rows of charts: attendance trend beside today's donut, traffic by hour beside the
// verification methods.
ColumnLayout {
    id: root

    required property Item page
    readonly property var content: root.page.model.content

    function colours(tones) {
        return (tones ?? []).map(t => Pal.tones[t])
    }

    Layout.fillWidth: true
    spacing: 18

    DSplit {
        Layout.fillWidth: true
        firstFlex: 3
        secondFlex: 2
        breakpoint: 980
        gap: 18
        stretch: true

        DGlass {
            implicitHeight: trendColumn.implicitHeight + 2 * padding

            ColumnLayout {
                id: trendColumn

                width: parent.width
                spacing: 12

                DCardHeader {
                    Layout.fillWidth: true
                    title: qsTr("Attendance trend")
                    subtitle: qsTr("People who came in each day, on time versus late")

                    Row {
                        spacing: 8
                        StatusPill {
                            text: root.content.trend?.punctual ?? ""
                            foreground: Pal.success
                        }
                        StatusPill {
                            text: root.content.trend?.avgArrival ?? ""
                        }
                    }
                }
                Row {
                    spacing: 16
                    DLegendRow {
                        tone: Pal.success
                        label: qsTr("On time")
                    }
                    DLegendRow {
                        tone: Pal.warning
                        label: qsTr("Late")
                    }
                }
                DBarChart {
                    objectName: "trendChart"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 220
                    stacked: true
                    series: root.content.trend?.series ?? []
                    colors: root.colours(root.content.trend?.colors)
                    labels: root.content.trend?.labels ?? []
                    tips: root.content.trend?.tips ?? []
                    barWidth: root.content.trend?.barWidth ?? 12
                    cornerRadius: root.content.trend?.radius ?? 0
                    summary: root.content.trend?.summary ?? ""
                }
            }
        }

        DGlass {
            implicitHeight: glanceColumn.implicitHeight + 2 * padding

            ColumnLayout {
                id: glanceColumn

                width: parent.width
                spacing: 14

                DCardHeader {
                    Layout.fillWidth: true
                    title: qsTr("Today at a glance")
                    subtitle: qsTr("Expected people, by status")
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 20
                    DDonut {
                        objectName: "glanceDonut"
                        Layout.preferredWidth: 150
                        Layout.preferredHeight: 150
                        values: root.content.glance?.values ?? []
                        colors: root.colours(root.content.glance?.colors)
                        centreText: root.content.glance?.centre ?? ""
                        centreCaption: qsTr("attendance")
                        summary: root.content.glance?.summary ?? ""
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        Repeater {
                            model: root.content.glance?.legend ?? []
                            DLegendRow {
                                required property var modelData
                                Layout.fillWidth: true
                                tone: Pal.tones[modelData.tone]
                                label: modelData.label
                                value: modelData.value
                            }
                        }
                    }
                }
            }
        }
    }

    DSplit {
        Layout.fillWidth: true
        firstFlex: 3
        secondFlex: 2
        breakpoint: 980
        gap: 18
        stretch: true

        DGlass {
            implicitHeight: trafficColumn.implicitHeight + 2 * padding

            ColumnLayout {
                id: trafficColumn

                width: parent.width
                spacing: 12

                DCardHeader {
                    Layout.fillWidth: true
                    title: qsTr("Traffic by hour")
                    subtitle: root.content.traffic?.subtitle ?? ""
                }
                Row {
                    spacing: 16
                    DLegendRow {
                        tone: Pal.accent
                        label: qsTr("Today")
                    }
                    DLegendRow {
                        tone: Pal.muted
                        label: qsTr("Daily average")
                    }
                }
                DBarChart {
                    objectName: "trafficChart"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 200
                    series: root.content.traffic?.series ?? []
                    colors: root.colours(root.content.traffic?.colors)
                    opacities: root.content.traffic?.opacities ?? []
                    labels: root.content.traffic?.labels ?? []
                    tips: root.content.traffic?.tips ?? []
                    barWidth: 6
                    barGap: 1
                    summary: root.content.traffic?.summary ?? ""
                }
            }
        }

        DGlass {
            implicitHeight: methodsColumn.implicitHeight + 2 * padding

            ColumnLayout {
                id: methodsColumn

                readonly property var methods: root.content.methods ?? ({})

                width: parent.width
                spacing: 14

                DCardHeader {
                    Layout.fillWidth: true
                    title: qsTr("How people get in")
                    subtitle: methodsColumn.methods.subtitle ?? ""
                }
                DEmpty {
                    Layout.fillWidth: true
                    visible: (methodsColumn.methods.empty ?? "") !== ""
                    icon: "face"
                    message: methodsColumn.methods.empty ?? ""
                }
                RowLayout {
                    Layout.fillWidth: true
                    visible: (methodsColumn.methods.empty ?? "") === ""
                    spacing: 20
                    DDonut {
                        objectName: "methodsDonut"
                        Layout.preferredWidth: 150
                        Layout.preferredHeight: 150
                        values: methodsColumn.methods.values ?? []
                        colors: root.colours(methodsColumn.methods.colors)
                        centreText: methodsColumn.methods.centre ?? ""
                        centreCaption: qsTr("scans")
                        summary: methodsColumn.methods.summary ?? ""
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        Repeater {
                            model: methodsColumn.methods.legend ?? []
                            DLegendRow {
                                required property var modelData
                                Layout.fillWidth: true
                                tone: Pal.tones[modelData.tone]
                                label: modelData.label
                                value: modelData.value
                                icon: modelData.icon
                            }
                        }
                    }
                }
            }
        }
    }
}
