pragma ComponentBehavior: Bound
import QtQuick
import Vantiro

// The person's days, newest first; the shift column only where the terminal has several shifts.
// Sized for the profile's panel beside the list: the status's detail goes under its pill, and
// only a panel narrower than the status needs scrolls sideways.
AttendanceTableFrame {
    id: root

    property bool withShift: false
    // Fits the panel beside the list at 1366 wide (about 620): its pill, and the detail beneath.
    readonly property real statusWidth: 110

    emptyText: qsTr("No days match this filter.")
    columns: [{ title: qsTr("Date"), width: 96 },
              { title: qsTr("Shift"), width: root.withShift ? 104 : 0.001 },
              { title: qsTr("First in"), width: 76 }, { title: qsTr("Last scan"), width: 82 },
              { title: qsTr("On site"), width: 66 }, { title: qsTr("Scans"), width: 50 },
              { title: qsTr("Status"), width: 0 }]
    minimumWidth: columns.reduce((sum, c) => sum + c.width, 0) + statusWidth + 32

    delegate: AttendanceTableRow {
        id: row

        required property string dateText
        required property string shiftName
        required property color shiftColor
        required property string firstIn
        required property string lastScan
        required property string onSite
        required property string scans
        required property string status
        required property int statusTone
        required property string extra

        width: root.tableWidth
        Accessible.role: Accessible.Row
        Accessible.name: [dateText, firstIn, lastScan, onSite, scans, status, extra].join(", ")

        Text {
            width: root.columnWidth(0)
            anchors.verticalCenter: parent.verticalCenter
            text: row.dateText
            color: Pal.text
            font.pixelSize: 13
            font.bold: true
        }
        Item {
            width: root.columnWidth(1)
            height: parent.height
            visible: root.withShift
            // A long shift name is cut at its column rather than running into the next.
            ShiftBadge {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - 8)
                compact: true
                name: row.shiftName
                tint: row.shiftColor
            }
        }
        Repeater {
            model: [row.firstIn, row.lastScan, row.onSite, row.scans]
            Text {
                required property string modelData
                required property int index
                width: root.columnWidth(index + 2)
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                text: modelData
                color: Pal.text
                font.pixelSize: 13
            }
        }
        Column {
            width: root.columnWidth(6)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 1
            StatusPill {
                readonly property color tone: Pal.tones[row.statusTone]
                text: row.status
                foreground: tone
                background: Qt.rgba(tone.r, tone.g, tone.b, 0.14)
            }
            Text {
                width: parent.width
                visible: text !== ""
                text: row.extra
                elide: Text.ElideRight
                color: Pal.muted
                font.pixelSize: 12
            }
        }
    }
}
