import QtQuick
import QtQuick.Layouts
import Vantiro

// The failure of a reload, shown beside the older data that stays on the page so that nobody
// takes it for fresh. Hidden while `message` is empty; Retry asks the owner to load again.
AppCard {
    id: root

    property string message
    property bool busy: false

    signal retryRequested()

    objectName: "staleNotice"
    visible: message !== ""
    padding: 14
    implicitHeight: row.implicitHeight + 2 * padding

    RowLayout {
        id: row
        width: parent.width
        spacing: 12

        DIcon {
            name: "wifiOff"
            size: 22
            color: Pal.danger
        }
        Text {
            objectName: "staleMessage"
            Layout.fillWidth: true
            text: qsTr("Not refreshed. %1").arg(root.message)
            color: Pal.text
            wrapMode: Text.Wrap
            font.pixelSize: 14
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        DButton {
            objectName: "staleRetry"
            kind: DButton.Kind.Soft
            compact: true
            text: qsTr("Retry")
            icon: "refresh"
            busy: root.busy
            enabled: !root.busy
            onClicked: root.retryRequested()
        }
    }
}
