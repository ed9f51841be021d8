import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// One of a set of choices shown as cards with a radio mark: what to back up, whether to
// overwrite.
AppCard {
    id: root

    property string title
    property string description
    property bool selected: false

    signal chosen()

    padding: 16
    surface: selected ? Pal.selected : Pal.card

    RowLayout {
        width: parent.width
        spacing: 14

        Rectangle {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 22
            implicitHeight: 22
            radius: 11
            color: "transparent"
            border.width: 2
            border.color: root.selected ? Pal.accent : Pal.muted
            Rectangle {
                anchors.centerIn: parent
                width: 10
                height: 10
                radius: 5
                color: Pal.accent
                visible: root.selected
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            Text {
                Layout.fillWidth: true
                text: root.title
                color: Pal.text
                font.pixelSize: 15
                font.bold: true
                wrapMode: Text.Wrap
            }
            Text {
                Layout.fillWidth: true
                text: root.description
                color: Pal.muted
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }
        }
    }

    QQC.AbstractButton {
        id: tap
        objectName: "choice"
        anchors.fill: parent
        focusPolicy: Qt.StrongFocus
        checkable: false
        readonly property int accessibleRole: Accessible.RadioButton
        Accessible.name: root.title
        Accessible.description: root.description
        checked: root.selected
        onClicked: root.chosen()

        DFocusRing {
            shown: tap.visualFocus
            controlRadius: root.radius
        }
    }
}
