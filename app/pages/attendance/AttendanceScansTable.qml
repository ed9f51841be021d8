pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vantiro

// Every scan of the period, newest first.
AttendanceTableFrame {
    id: root

    emptyText: qsTr("No scans match these filters.")
    columns: [{ title: qsTr("Time"), width: 190 }, { title: qsTr("Person"), width: 0 },
              { title: qsTr("ID"), width: 110 }, { title: qsTr("Method"), width: 150 },
              { title: qsTr("Result"), width: 130 }]

    delegate: AttendanceTableRow {
        id: row

        required property string timeText
        required property string person
        required property string employeeNo
        required property int method
        required property string methodLabel
        required property string result
        required property int resultTone

        width: root.tableWidth
        Accessible.role: Accessible.Row
        Accessible.name: [timeText, person, employeeNo, methodLabel, result].join(", ")

        Text {
            width: root.columnWidth(0)
            anchors.verticalCenter: parent.verticalCenter
            text: row.timeText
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
        Row {
            width: root.columnWidth(3)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            DIcon {
                name: ControlRules.methodIcon(row.method)
                size: 18
                color: ControlRules.methodColor(row.method, Pal.accent, Pal.muted)
            }
            Text {
                text: row.methodLabel
                color: Pal.text
                font.pixelSize: 13
            }
        }
        Item {
            width: root.columnWidth(4)
            height: parent.height
            StatusPill {
                anchors.verticalCenter: parent.verticalCenter
                readonly property color tone: Pal.tones[row.resultTone]
                text: row.result
                foreground: tone
                background: Qt.rgba(tone.r, tone.g, tone.b, 0.14)
            }
        }
    }
}
