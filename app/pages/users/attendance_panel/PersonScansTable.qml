pragma ComponentBehavior: Bound
import QtQuick
import Vantiro

// The person's scans of the period, newest first.
AttendanceTableFrame {
    id: root

    emptyText: qsTr("No scans match these filters.")
    columns: [{ title: qsTr("Time"), width: 240 }, { title: qsTr("Method"), width: 180 },
              { title: qsTr("Result"), width: 0 }]

    delegate: AttendanceTableRow {
        id: row

        required property string dayTimeText
        required property int method
        required property string methodLabel
        required property string result
        required property int resultTone

        width: root.tableWidth
        Accessible.role: Accessible.Row
        Accessible.name: [dayTimeText, methodLabel, result].join(", ")

        Text {
            width: root.columnWidth(0)
            anchors.verticalCenter: parent.verticalCenter
            text: row.dayTimeText
            color: Pal.text
            font.pixelSize: 13
            font.bold: true
        }
        Row {
            width: root.columnWidth(1)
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
            width: root.columnWidth(2)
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
