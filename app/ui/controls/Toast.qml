import QtQuick
import QtQuick.Controls as QQC
import Vantiro

// A transient message floating at the bottom of the window.
QQC.Popup {
    id: root

    property string message
    property bool error: false
    property int duration: 4000

    parent: QQC.Overlay.overlay
    x: 16
    y: (parent ? parent.height : 0) - height - 16
    width: (parent ? parent.width : 32) - 32
    padding: 16
    closePolicy: QQC.Popup.NoAutoClose
    background: Rectangle {
        radius: 16
        color: root.error ? Pal.danger : "#1F2937"
    }
    contentItem: Text {
        text: root.message
        color: "white"
        font.pixelSize: 14
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }

    Timer {
        running: root.opened
        interval: root.duration
        onTriggered: root.close()
    }

    onClosed: destroy()
}
