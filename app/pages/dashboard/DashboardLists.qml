pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// The lists and meters under the charts: recent scans, people to follow up, what needs
// attention, enrolment coverage and the terminal's health.
ColumnLayout {
    id: root

    required property Item page
    readonly property var model: root.page.model
    readonly property var content: root.model.content

    Layout.fillWidth: true
    spacing: 18

    DGrid {
        Layout.fillWidth: true
        minTileWidth: 400
        gap: 18

        DGlass {
            height: 440

            ColumnLayout {
                anchors.fill: parent
                spacing: 12

                DCardHeader {
                    Layout.fillWidth: true
                    title: qsTr("Recent activity")
                    subtitle: qsTr("Latest scans at the terminal")

                    DButton {
                        objectName: "seeAllButton"
                        kind: DButton.Kind.Ghost
                        compact: true
                        text: qsTr("See all")
                        onClicked: root.model.openAttendance()
                    }
                }
                DEmpty {
                    Layout.fillWidth: true
                    visible: (root.content.recent ?? []).length === 0
                    icon: "event"
                    message: qsTr("No scans in this period yet.")
                }
                ListView {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    interactive: contentHeight > height
                    model: root.content.recent ?? []
                    spacing: 10
                    delegate: ColumnLayout {
                        id: scan

                        required property var modelData
                        required property int index

                        width: ListView.view.width
                        spacing: 10
                        Rectangle {
                            Layout.fillWidth: true
                            visible: scan.index > 0
                            implicitHeight: 1
                            color: Pal.border
                        }
                        ScanRow {
                            Layout.fillWidth: true
                            name: scan.modelData.name
                            employeeNo: scan.modelData.employeeNo
                            label: scan.modelData.label
                            time: scan.modelData.time
                            method: scan.modelData.method
                            failure: scan.modelData.failure
                        }
                    }
                }
            }
        }

        DGlass {
            height: 440

            ColumnLayout {
                id: people

                readonly property var section: root.content.followUp ?? ({})

                anchors.fill: parent
                spacing: 12

                DCardHeader {
                    Layout.fillWidth: true
                    title: qsTr("People to follow up")
                    subtitle: qsTr("Worst first")
                }
                DSegmented {
                    objectName: "peopleTabs"
                    labels: people.section.tabs ?? []
                    current: root.model.peopleTab
                    onSelected: index => root.model.peopleTab = index
                }
                DEmpty {
                    Layout.fillWidth: true
                    visible: (people.section.empty ?? "") !== ""
                    icon: "people"
                    message: people.section.empty ?? ""
                }
                ListView {
                    objectName: "peopleList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    interactive: contentHeight > height
                    model: people.section.rows ?? []
                    spacing: 12
                    delegate: RowLayout {
                        id: person

                        required property var modelData

                        width: ListView.view.width
                        spacing: 12
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData.name + ", " + modelData.idText + ", " + modelData.pill
                        FaceAvatar {
                            person: person.modelData.person
                            radius: 18
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                Layout.fillWidth: true
                                text: person.modelData.name
                                color: Pal.text
                                font.pixelSize: 14
                                font.weight: Font.DemiBold
                                elide: Text.ElideRight
                            }
                            Text {
                                text: person.modelData.idText
                                color: Pal.muted
                                font.pixelSize: 12
                            }
                        }
                        StatusPill {
                            text: person.modelData.pill
                            foreground: Pal.tones[person.modelData.tone]
                        }
                    }
                }
            }
        }

        DGlass {
            height: 440

            ColumnLayout {
                anchors.fill: parent
                spacing: 12

                DCardHeader {
                    Layout.fillWidth: true
                    title: qsTr("Needs attention")
                    subtitle: qsTr("Things worth a look today")
                }
                DEmpty {
                    Layout.fillWidth: true
                    visible: (root.content.attention ?? []).length === 0
                    icon: "check"
                    message: qsTr("All clear. Nothing needs attention.")
                }
                Repeater {
                    model: root.content.attention ?? []

                    RowLayout {
                        id: attention

                        required property var modelData
                        readonly property color tone: Pal.tones[modelData.tone]

                        Layout.fillWidth: true
                        spacing: 12
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData.title + ". " + modelData.detail
                        IconTile {
                            Layout.alignment: Qt.AlignTop
                            icon: attention.modelData.icon
                            size: 36
                            iconColor: attention.tone
                            surface: Qt.rgba(attention.tone.r, attention.tone.g, attention.tone.b, 0.14)
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                Layout.fillWidth: true
                                text: attention.modelData.title
                                color: Pal.text
                                font.pixelSize: 14
                                font.bold: true
                                wrapMode: Text.Wrap
                            }
                            Text {
                                Layout.fillWidth: true
                                text: attention.modelData.detail
                                color: Pal.muted
                                font.pixelSize: 12
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
                Item {
                    Layout.fillHeight: true
                }
            }
        }
    }

    DSplit {
        Layout.fillWidth: true
        firstFlex: 2
        secondFlex: 3
        breakpoint: 980
        gap: 18
        stretch: true

        DGlass {
            implicitHeight: coverageColumn.implicitHeight + 2 * padding

            ColumnLayout {
                id: coverageColumn

                width: parent.width
                spacing: 14

                DCardHeader {
                    Layout.fillWidth: true
                    title: qsTr("Enrolment coverage")
                    subtitle: qsTr("How many users have each way of getting in")
                }
                Repeater {
                    model: root.content.coverage ?? []
                    MeterRow {
                        required property var modelData
                        Layout.fillWidth: true
                        icon: ["face", "fingerprint", "contactless"][index]
                        required property int index
                        label: modelData.label
                        value: modelData.value
                        fraction: modelData.fraction
                        tone: Pal.tones[modelData.tone]
                    }
                }
            }
        }

        DGlass {
            implicitHeight: healthColumn.implicitHeight + 2 * padding

            ColumnLayout {
                id: healthColumn

                readonly property var health: root.content.health ?? ({})

                width: parent.width
                spacing: 14

                DCardHeader {
                    Layout.fillWidth: true
                    title: qsTr("Device health")
                    subtitle: healthColumn.health.subtitle ?? ""
                }
                DEmpty {
                    Layout.fillWidth: true
                    visible: (healthColumn.health.empty ?? "") !== ""
                    icon: "sensor"
                    message: healthColumn.health.empty ?? ""
                }
                Repeater {
                    model: healthColumn.health.rows ?? []
                    MeterRow {
                        required property var modelData
                        Layout.fillWidth: true
                        icon: "sensor"
                        label: modelData.label
                        value: modelData.value
                        fraction: modelData.fraction
                    }
                }
            }
        }
    }
}
