import QtQuick
import QtQuick.Layouts
import Vantiro

// One line of the recent-scans list.
RowLayout {
    id: root

    property string name
    property string employeeNo
    property string label
    property date time
    property int method: 3
    property bool failure: false

    spacing: 14

    AuthBadge {
        method: root.method
        failure: root.failure
        employeeNo: root.employeeNo
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Text {
            Layout.fillWidth: true
            text: ControlRules.scanTitle(root.name, root.employeeNo)
            color: Pal.text
            font.pixelSize: 15
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            Layout.fillWidth: true
            text: ControlRules.scanSubtitle(root.label, root.name, root.employeeNo)
            color: Pal.muted
            font.pixelSize: 13
            elide: Text.ElideRight
        }
    }
    ColumnLayout {
        spacing: 2
        Text {
            Layout.alignment: Qt.AlignRight
            text: ControlRules.scanClock(root.time)
            color: Pal.text
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
        Text {
            Layout.alignment: Qt.AlignRight
            text: ControlRules.scanDay(root.time)
            color: Pal.muted
            font.pixelSize: 12
        }
    }
}
