pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vantiro

// Covers the device form while it connects and after it connected: pulsing rings around the
// terminal, and what is happening.
Rectangle {
    id: root

    required property DeviceFormModel form
    readonly property bool shown: form.phase !== DeviceFormModel.Idle
    property real pulse: 0

    opacity: shown ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 350 } }
    gradient: Gradient {
        orientation: Gradient.Vertical
        GradientStop { position: 0; color: Pal.gradientStart }
        GradientStop { position: 1; color: Pal.gradientEnd }
    }

    SequentialAnimation on pulse {
        running: root.shown && root.form.phase === DeviceFormModel.Connecting
        loops: Animation.Infinite
        NumberAnimation { from: 0; to: 1; duration: 1400; easing.type: Easing.OutCubic }
        NumberAnimation { from: 1; to: 0; duration: 1400; easing.type: Easing.OutCubic }
    }

    // Nothing under the layer may take a click or a key while it shows.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: parent.width - 64
        spacing: 14

        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 280
            implicitHeight: 280

            Repeater {
                model: [{ base: 215, grow: 20, alpha: 0.3 }, { base: 250, grow: 30, alpha: 0.45 }]
                delegate: Rectangle {
                    required property var modelData
                    anchors.centerIn: parent
                    width: modelData.base + modelData.grow * root.pulse
                    height: width
                    radius: width / 2
                    color: "transparent"
                    border.width: 2
                    border.color: Qt.rgba(1, 1, 1, modelData.alpha * (1 - 0.5 * root.pulse))
                }
            }
            DeviceImage {
                anchors.centerIn: parent
                size: 150
            }
        }

        DSpinner {
            Layout.alignment: Qt.AlignHCenter
            visible: root.form.phase === DeviceFormModel.Connecting
            size: 22
            color: "white"
        }

        StatusPill {
            objectName: "connectedPill"
            Layout.alignment: Qt.AlignHCenter
            visible: root.form.phase === DeviceFormModel.Success
            text: qsTr("Connected to this device")
            icon: "check"
            foreground: "white"
            background: Qt.rgba(1, 1, 1, 0.18)
        }

        Text {
            objectName: "overlayTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.form.phase === DeviceFormModel.Success ? root.form.connectedModel
                                                               : root.form.overlayTitle
            color: "white"
            font.pixelSize: root.form.phase === DeviceFormModel.Success ? 26 : 18
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Text {
            objectName: "overlayDetail"
            Layout.fillWidth: true
            visible: root.form.phase === DeviceFormModel.Connecting
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.form.overlayDetail
            color: Qt.rgba(1, 1, 1, 0.85)
            font.pixelSize: 14
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
