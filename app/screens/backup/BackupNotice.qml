import QtQuick
import QtQuick.Layouts
import Vantiro

// A tinted card with an icon: a caution, a failure, or a list of warnings under a title.
Rectangle {
    id: root

    property color tone: Pal.warning
    property string icon: "warning"
    property string title
    property string text
    property var lines: []

    implicitHeight: column.implicitHeight + 32
    radius: 16
    color: Qt.rgba(tone.r, tone.g, tone.b, Pal.dark ? 0.16 : 0.1)
    border.width: 1
    border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.35)

    RowLayout {
        id: column
        x: 16
        y: 16
        width: root.width - 32
        spacing: 12

        DIcon {
            Layout.alignment: Qt.AlignTop
            name: root.icon
            size: 22
            color: root.tone
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            Text {
                Layout.fillWidth: true
                visible: root.title !== ""
                text: root.title
                color: Pal.text
                font.pixelSize: 15
                font.bold: true
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "noticeText"
                Layout.fillWidth: true
                visible: root.text !== ""
                text: root.text
                color: Pal.text
                font.pixelSize: 14
                wrapMode: Text.Wrap
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
            Repeater {
                model: root.lines
                Text {
                    required property string modelData
                    Layout.fillWidth: true
                    text: "• " + modelData
                    color: Pal.text
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData
                }
            }
        }
    }
}
