import QtQuick
import QtQuick.Layouts
import Vantiro

// Whether the terminal's scans arrive as they happen: Live, Reconnecting after a cut, or
// Refreshing every 30 s on a terminal without an event stream. Nothing while not following.
RowLayout {
    id: root

    required property DesktopShellModel shell

    visible: shell.liveText !== ""
    spacing: 4
    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("Events: %1").arg(shell.liveText)

    Rectangle {
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 5
        // LiveEvents.State: Off, Live, Reconnecting, Refreshing
        implicitWidth: 6
        implicitHeight: 6
        radius: 3
        color: [Pal.muted, Pal.success, Pal.warning, Pal.muted][root.shell.liveState]
    }

    Text {
        objectName: "liveText"
        Layout.fillWidth: true
        text: root.shell.liveText
        // "Refreshing every 30 s" takes a second line in the narrow sidebar rather than lose
        // its end.
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font.pixelSize: 12
        color: Pal.muted
    }
}
