import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// A labelled on/off choice of the backup and restore screen, with an optional explanation.
RowLayout {
    id: root

    property string label
    property string detail
    property bool checked: false

    signal toggled(bool checked)

    spacing: 12

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Text {
            Layout.fillWidth: true
            text: root.label
            color: Pal.text
            font.pixelSize: 15
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            visible: root.detail !== ""
            text: root.detail
            color: Pal.muted
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
    }
    QQC.Switch {
        id: toggle
        objectName: "switch"
        focusPolicy: Qt.StrongFocus
        checked: root.checked
        readonly property string accessibleName: root.label
        Accessible.description: root.detail
        // The owner decides; the switch follows its answer again after the tap.
        onToggled: {
            root.toggled(checked)
            checked = Qt.binding(() => root.checked)
        }

        DFocusRing {
            shown: toggle.visualFocus
            controlRadius: height / 2
        }
    }
}
