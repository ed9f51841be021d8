import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// A question that opens to show its answer.
AppCard {
    id: root

    property string question
    property string answer
    property bool expanded: false

    clickable: true
    accessibleName: question
    onClicked: expanded = !expanded

    ColumnLayout {
        width: parent.width
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            Text {
                Layout.fillWidth: true
                text: root.question
                wrapMode: Text.Wrap
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Pal.text
            }
            DIcon {
                name: "chevronDown"
                size: 20
                color: Pal.muted
                rotation: root.expanded ? 180 : 0
                Behavior on rotation { NumberAnimation { duration: 200 } }
            }
        }
        Text {
            Layout.fillWidth: true
            visible: root.expanded
            text: root.answer
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: Pal.muted
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
