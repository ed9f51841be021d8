import QtQuick
import QtQuick.Controls as QQC
import Vantiro

// A transient message floating at the bottom of the area it is about (`host`, the window when
// none is given). It stays inside that area, so a message about the page never covers the
// navigation beside it, and it takes input only on its own bar: clicks anywhere else reach
// what is under them.
QQC.Popup {
    id: root

    property string message
    property bool error: false
    property int duration: 4000
    property Item host: null

    readonly property rect _area: {
        if (!parent)
            return Qt.rect(0, 0, 32, 0)
        if (!host)
            return Qt.rect(0, 0, parent.width, parent.height)
        // Re-read whenever the window or the host is resized.
        const corner = (parent.width, parent.height, host.width, host.height,
                        host.mapToItem(parent, 0, 0))
        return Qt.rect(corner.x, corner.y, host.width, host.height)
    }

    parent: QQC.Overlay.overlay
    x: _area.x + 16
    y: _area.y + _area.height - implicitHeight - 16
    width: _area.width - 32
    padding: 16
    modal: false
    dim: false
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
