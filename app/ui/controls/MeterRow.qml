import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// A labelled figure with an optional fill bar (blue, amber from 0.75, red from 0.9). With an
// info text, tapping the row shows or hides it.
Item {
    id: root

    property string icon
    property string label
    property string value
    property string info
    // A negative fraction means none: no bar.
    property real fraction: -1
    property bool infoOpen: false
    // A fixed bar colour for a meter that shows a share, not a load; unset, the level decides.
    property color tone: "transparent"

    readonly property int level: ControlRules.meterLevel(fraction)
    readonly property color barColor: tone.a > 0 ? tone
        : level === ControlRules.MeterCritical ? Pal.danger
        : level === ControlRules.MeterWarning ? Pal.warning : Pal.brand

    implicitHeight: column.implicitHeight
    clip: true
    Behavior on implicitHeight { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }

    QQC.AbstractButton {
        id: toggle
        anchors.fill: parent
        enabled: root.info !== ""
        Accessible.role: Accessible.Button
        Accessible.name: root.label
        Accessible.description: root.infoOpen ? root.info : ""
        onClicked: root.infoOpen = !root.infoOpen
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            IconTile {
                icon: root.icon
                size: 40
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                RowLayout {
                    spacing: 6
                    Text {
                        text: root.label
                        color: Pal.text
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                    }
                    DIcon {
                        visible: root.info !== ""
                        name: "info"
                        size: 16
                        filled: root.infoOpen
                        color: root.infoOpen ? Pal.accent : Pal.muted
                    }
                }
                Text {
                    objectName: "infoText"
                    Layout.fillWidth: true
                    visible: root.infoOpen && root.info !== ""
                    text: root.info
                    color: Pal.muted
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                }
            }
            Text {
                text: root.value
                color: Pal.accent
                font.pixelSize: 14
                font.bold: true
            }
        }
        Rectangle {
            objectName: "bar"
            visible: root.fraction >= 0
            Layout.fillWidth: true
            implicitHeight: 8
            radius: 4
            color: Pal.soft
            Rectangle {
                width: parent.width * Math.max(0, Math.min(1, root.fraction))
                height: parent.height
                radius: 4
                color: root.barColor
            }
        }
    }
}
