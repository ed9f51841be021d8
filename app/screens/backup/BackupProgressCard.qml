import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// A running backup or restore: what it is doing, how far it is, and the way to stop it.
ColumnLayout {
    id: root

    required property JobProgress progress
    property string stopText

    signal stopRequested()

    spacing: 16

    AppCard {
        Layout.fillWidth: true
        padding: 20

        ColumnLayout {
            width: parent.width
            spacing: 12
            Text {
                objectName: "progressLabel"
                Layout.fillWidth: true
                text: root.progress.label
                color: Pal.text
                font.pixelSize: 16
                font.bold: true
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            QQC.ProgressBar {
                Layout.fillWidth: true
                from: 0
                to: 1
                value: Math.max(0, root.progress.fraction)
                indeterminate: root.progress.fraction < 0
                Accessible.name: root.progress.label
            }
            Text {
                objectName: "progressCount"
                Layout.fillWidth: true
                text: root.progress.countText
                color: Pal.muted
                font.pixelSize: 13
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
    Text {
        Layout.fillWidth: true
        text: qsTr("Keep the app open and stay connected to the terminal until this finishes.")
        color: Pal.muted
        font.pixelSize: 13
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    SoftButton {
        objectName: "stopButton"
        Layout.fillWidth: true
        text: root.progress.stopping ? qsTr("Stopping…") : root.stopText
        icon: "close"
        enabled: !root.progress.stopping
        onClicked: root.stopRequested()
    }
}
