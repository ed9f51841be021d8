pragma ComponentBehavior: Bound
import QtQuick
import Vantiro

// One line per person and shift day, newest day first; at least 1200 wide.
AttendanceTableFrame {
    id: root

    emptyText: qsTr("No attendance in this period.")
    minimumWidth: 1200
    columns: [{ title: qsTr("Date"), width: 140 }, { title: qsTr("Person"), width: 0 },
              { title: qsTr("ID"), width: 100 }, { title: qsTr("Shift"), width: 130 },
              { title: qsTr("First in"), width: 100 }, { title: qsTr("Last scan"), width: 100 },
              { title: qsTr("Scans"), width: 70 }, { title: qsTr("Status"), width: 150 },
              { title: qsTr("Early leave"), width: 100 }, { title: qsTr("Overtime"), width: 90 }]

    delegate: AttendanceTableRow {
        id: row

        required property string dateText
        required property string person
        required property string employeeNo
        required property string shiftName
        required property color shiftColor
        required property string firstIn
        required property string lastScan
        required property int scans
        required property string status
        required property bool late
        required property string earlyLeave
        required property string overtime

        width: root.tableWidth
        Accessible.role: Accessible.Row
        Accessible.name: [dateText, person, employeeNo, shiftName, firstIn, lastScan, scans,
                          status, earlyLeave, overtime].join(", ")

        Text {
            width: root.columnWidth(0)
            anchors.verticalCenter: parent.verticalCenter
            text: row.dateText
            color: Pal.text
            font.pixelSize: 13
        }
        PersonCell {
            width: root.columnWidth(1)
            anchors.verticalCenter: parent.verticalCenter
            name: row.person
        }
        Text {
            width: root.columnWidth(2)
            anchors.verticalCenter: parent.verticalCenter
            text: row.employeeNo
            color: Pal.muted
            font.pixelSize: 13
        }
        Item {
            width: root.columnWidth(3)
            height: parent.height
            StatusPill {
                anchors.verticalCenter: parent.verticalCenter
                text: row.shiftName
                foreground: row.shiftColor
                background: Qt.rgba(row.shiftColor.r, row.shiftColor.g, row.shiftColor.b, 0.14)
            }
        }
        Text {
            width: root.columnWidth(4)
            anchors.verticalCenter: parent.verticalCenter
            text: row.firstIn
            color: Pal.text
            font.pixelSize: 13
            font.bold: true
        }
        Text {
            width: root.columnWidth(5)
            anchors.verticalCenter: parent.verticalCenter
            text: row.lastScan
            color: Pal.text
            font.pixelSize: 13
        }
        Text {
            width: root.columnWidth(6)
            anchors.verticalCenter: parent.verticalCenter
            text: row.scans
            color: Pal.text
            font.pixelSize: 13
        }
        Item {
            width: root.columnWidth(7)
            height: parent.height
            StatusPill {
                anchors.verticalCenter: parent.verticalCenter
                readonly property color tone: row.late ? Pal.warning : Pal.success
                text: row.status
                foreground: tone
                background: Qt.rgba(tone.r, tone.g, tone.b, 0.14)
            }
        }
        Text {
            width: root.columnWidth(8)
            anchors.verticalCenter: parent.verticalCenter
            text: row.earlyLeave
            color: row.earlyLeave === "-" ? Pal.muted : Pal.warning
            font.pixelSize: 13
        }
        Text {
            width: root.columnWidth(9)
            anchors.verticalCenter: parent.verticalCenter
            text: row.overtime
            color: row.overtime === "-" ? Pal.muted : Pal.text
            font.pixelSize: 13
        }
    }
}
