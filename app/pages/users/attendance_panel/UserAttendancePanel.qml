pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// One person's attendance, for the Users page's Attendance tab. Give it the person's employee
// number, and their name and access start when known.
ColumnLayout {
    id: root

    property string employeeNo
    property string personName
    property var accessStart
    readonly property alias model: panel
    property bool _made: false

    spacing: 18
    // A host may name the person only once the panel is made (a Loader's onLoaded); each person
    // named loads their own records, once the model has taken the new number.
    onEmployeeNoChanged: {
        if (root._made)
            Qt.callLater(panel.load)
    }
    Component.onCompleted: {
        root._made = true
        panel.load()
    }

    UserAttendancePanelModel {
        id: panel

        controller: DesktopScope.controller
        employeeNo: root.employeeNo
        personName: root.personName
        accessStart: root.accessStart ?? new Date(NaN)
    }

    DGlass {
        Layout.fillWidth: true
        padding: 18
        implicitHeight: filters.implicitHeight + 2 * padding

        ColumnLayout {
            id: filters

            width: parent.width
            spacing: 12

            Flow {
                Layout.fillWidth: true
                spacing: 8

                Repeater {
                    model: panel.presetLabels

                    DChip {
                        required property string modelData
                        required property int index

                        objectName: "personPreset" + index
                        text: modelData
                        iconName: index === 4 ? "event" : ""
                        selected: panel.preset === index
                        onClicked: index === 4
                            ? AttendanceDialogs.chooseRange(root, panel)
                            : panel.choosePreset(index)
                    }
                }
                DButton {
                    objectName: "personRefresh"
                    kind: DButton.Kind.Soft
                    compact: true
                    icon: "refresh"
                    accessibleName: qsTr("Refresh")
                    busy: panel.loading
                    onClicked: panel.load()
                }
                DButton {
                    objectName: "personExport"
                    kind: DButton.Kind.Soft
                    compact: true
                    text: qsTr("Export")
                    icon: "download"
                    enabled: panel.canExport
                    onClicked: AttendanceDialogs.exportAttendance(root, panel, panel.exportTitle)
                }
            }

            Flow {
                Layout.fillWidth: true
                spacing: 8

                DSegmented {
                    objectName: "personView"
                    labels: [qsTr("Daily record"), qsTr("All scans")]
                    current: panel.view
                    onSelected: index => panel.view = index
                }
                Repeater {
                    model: panel.view === 0 ? [qsTr("All days"), qsTr("On time"), qsTr("Late"),
                                               qsTr("Absent")] : []
                    DChip {
                        required property string modelData
                        required property int index
                        text: modelData
                        selected: panel.dayStatus === index - 1
                        onClicked: panel.dayStatus = index - 1
                    }
                }
                DChip {
                    visible: panel.view === 1
                    text: qsTr("Any method")
                    selected: panel.method === -1
                    onClicked: panel.toggleMethod(-1)
                }
                Repeater {
                    model: panel.view === 1 ? [{ label: qsTr("Face"), icon: "face" },
                                               { label: qsTr("Card"), icon: "contactless" },
                                               { label: qsTr("Fingerprint"), icon: "fingerprint" }]
                                            : []
                    DChip {
                        required property var modelData
                        required property int index
                        text: modelData.label
                        iconName: modelData.icon
                        selected: panel.method === index
                        onClicked: panel.toggleMethod(index)
                    }
                }
                DChip {
                    visible: panel.view === 1
                    text: qsTr("Rejected only")
                    selected: panel.rejectedOnly
                    onClicked: panel.rejectedOnly = !panel.rejectedOnly
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                visible: panel.shiftLine !== ""

                ShiftBadge {
                    Layout.alignment: Qt.AlignTop
                    compact: true
                    name: panel.shift.name ?? ""
                    tint: panel.shift.color ?? Pal.accent
                }
                Text {
                    Layout.fillWidth: true
                    text: panel.shiftLine
                    wrapMode: Text.Wrap
                    color: Pal.muted
                    font.pixelSize: 13
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }

    DGlass {
        Layout.fillWidth: true
        implicitHeight: 180
        visible: !panel.loaded && panel.errorText !== ""
        RowLayout {
            anchors.centerIn: parent
            width: parent.width
            spacing: 12
            DIcon {
                name: "warning"
                size: 24
                color: Pal.danger
            }
            Text {
                Layout.fillWidth: true
                text: panel.errorText
                wrapMode: Text.Wrap
                color: Pal.text
                font.pixelSize: 14
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
        }
    }

    StaleNotice {
        Layout.fillWidth: true
        message: panel.staleError
        busy: panel.loading
        onRetryRequested: panel.retry()
    }

    QQC.BusyIndicator {
        Layout.alignment: Qt.AlignHCenter
        visible: !panel.loaded && panel.errorText === ""
        running: visible
    }

    DGrid {
        Layout.fillWidth: true
        visible: panel.loaded
        minTileWidth: 210
        gap: 14

        Repeater {
            model: panel.figures

            DKpi {
                required property var modelData

                icon: modelData.icon
                label: modelData.caption
                value: modelData.value
                caption: modelData.detail
                tone: Pal.tones[modelData.tone]
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData.caption + ": " + modelData.value + ". " + modelData.detail
            }
        }
    }

    DSplit {
        Layout.fillWidth: true
        visible: panel.loaded
        firstFlex: 3
        secondFlex: 2
        breakpoint: 900
        gap: 18
        stretch: true

        PersonArrivalCard {
            section: panel.arrival
        }
        PersonCalendarCard {
            section: panel.calendar
        }
    }

    DGlass {
        Layout.fillWidth: true
        Layout.preferredHeight: 480
        visible: panel.loaded
        padding: 0

        PersonRecordTable {
            anchors.fill: parent
            visible: panel.view === 0
            rows: panel.records
            withShift: panel.showShiftColumn
        }
        PersonScansTable {
            anchors.fill: parent
            visible: panel.view === 1
            rows: panel.scans
        }
    }

    Text {
        Layout.fillWidth: true
        visible: text !== "" && panel.loaded
        text: panel.truncatedNote
        wrapMode: Text.Wrap
        color: Pal.warning
        font.pixelSize: 13
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    // Given more height than it needs, the panel keeps its sections together at the top.
    Item {
        Layout.fillHeight: true
    }
}
