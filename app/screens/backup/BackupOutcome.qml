import QtQuick
import QtQuick.Layouts
import Vantiro

// The heading of a finished job: a green check, or an amber sign when something was left out.
RowLayout {
    id: root

    property string title
    property bool warned: false

    spacing: 12

    Rectangle {
        implicitWidth: 44
        implicitHeight: 44
        radius: 22
        readonly property color tone: root.warned ? Pal.warning : Pal.success
        color: Qt.rgba(tone.r, tone.g, tone.b, 0.15)
        DIcon {
            anchors.centerIn: parent
            name: root.warned ? "warning" : "check"
            size: 24
            color: parent.tone
        }
    }
    Text {
        objectName: "outcomeTitle"
        Layout.fillWidth: true
        text: root.title
        color: Pal.text
        font.pixelSize: 19
        font.bold: true
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
}
