pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// Page 2: the terminal's scans over a period, as every scan or as one line per person and day.
Item {
    id: root

    property string title
    property string subtitle
    readonly property alias model: attendance

    function openExport() {
        AttendanceDialogs.exportAttendance(root, attendance, qsTr("Export attendance"))
    }

    function openCustomRange() {
        AttendanceDialogs.chooseRange(root, attendance)
    }

    AttendancePageModel {
        id: attendance

        controller: DesktopScope.controller
        Component.onCompleted: load()
    }

    Item {
        anchors.fill: parent
        visible: !attendance.loaded && attendance.errorText !== ""

        DGlass {
            anchors.centerIn: parent
            width: Math.min(520, parent.width - 48)
            height: errorView.implicitHeight + 2 * padding
            padding: 32

            ErrorView {
                id: errorView

                objectName: "attendanceError"
                width: parent.width
                height: implicitHeight
                embedded: true
                model: attendance
            }
        }
    }

    DPage {
        anchors.fill: parent
        visible: attendance.loaded || attendance.errorText === ""
        scrollable: false

        DPageHeader {
            title: root.title
            subtitle: attendance.subtitle

            DButton {
                objectName: "refreshButton"
                kind: DButton.Kind.Soft
                text: qsTr("Refresh")
                icon: "refresh"
                busy: attendance.loading
                onClicked: attendance.load()
            }
            DButton {
                objectName: "exportButton"
                text: qsTr("Export")
                icon: "download"
                enabled: attendance.canExport
                onClicked: root.openExport()
            }
        }

        StaleNotice {
            Layout.fillWidth: true
            message: attendance.staleError
            busy: attendance.loading
            onRetryRequested: attendance.retry()
        }

        AttendanceFilters {
            page: root
        }

        DGrid {
            objectName: "figureTiles"
            minTileWidth: 200
            gap: 14

            Repeater {
                model: attendance.tiles

                DGlass {
                    id: figure

                    required property var modelData

                    padding: 16
                    implicitHeight: figureColumn.implicitHeight + 2 * padding
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData.caption + ": " + modelData.value

                    Row {
                        id: figureColumn

                        width: parent.width
                        spacing: 12
                        IconTile {
                            readonly property color tone: Pal.tones[figure.modelData.tone]
                            anchors.verticalCenter: parent.verticalCenter
                            icon: figure.modelData.icon
                            size: 38
                            iconColor: tone
                            surface: Qt.rgba(tone.r, tone.g, tone.b, 0.14)
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            Text {
                                text: figure.modelData.value
                                color: Pal.text
                                font.pixelSize: 22
                                font.bold: true
                            }
                            Text {
                                text: figure.modelData.caption
                                color: Pal.muted
                                font.pixelSize: 12
                            }
                        }
                    }
                }
            }
        }

        Text {
            objectName: "truncatedNote"
            Layout.fillWidth: true
            visible: text !== ""
            text: attendance.truncatedNote
            wrapMode: Text.Wrap
            color: Pal.warning
            font.pixelSize: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        DGlass {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 260
            padding: 0

            QQC.BusyIndicator {
                anchors.centerIn: parent
                visible: !attendance.loaded
                running: visible
            }
            AttendanceScansTable {
                objectName: "scansTable"
                anchors.fill: parent
                visible: attendance.loaded && attendance.view === 0
                rows: attendance.scans
            }
            AttendanceSummaryTable {
                anchors.fill: parent
                visible: attendance.loaded && attendance.view === 1
                rows: attendance.summary
            }
        }
    }
}
