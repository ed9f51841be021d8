import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// A card row of the user form: icon, title and text, then a switch or a text action.
RowLayout {
    id: root

    property string icon
    property string title
    property string text
    property bool checked: false
    property bool switchVisible: true
    property bool switchEnabled: true
    property string actionText
    property bool actionEnabled: true

    signal toggled(bool on)
    signal action()

    spacing: 12

    IconTile { icon: root.icon; size: 36 }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Text { text: root.title; color: Pal.text; font.pixelSize: 14; font.weight: Font.DemiBold }
        Text {
            Layout.fillWidth: true
            text: root.text
            color: Pal.muted
            font.pixelSize: 12
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    QQC.Switch {
        id: toggle
        objectName: root.objectName + "Switch"
        visible: root.switchVisible && root.actionText === ""
        checked: root.checked
        enabled: root.switchEnabled
        readonly property string accessibleName: root.title
        Accessible.description: root.text
        onToggled: root.toggled(checked)
        DFocusRing { shown: toggle.visualFocus; controlRadius: 12 }
    }
    DButton {
        objectName: root.objectName + "Action"
        visible: root.actionText !== ""
        kind: DButton.Kind.Ghost
        compact: true
        text: root.actionText
        accessibleName: root.actionText + " " + root.title
        enabled: root.actionEnabled
        onClicked: root.action()
    }
}
