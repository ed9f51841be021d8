pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Window
import Vantiro

// The main window: frameless, drawn entirely by the application, its own title bar above the
// home screen. The host shows it once the first frame is ready.
ApplicationWindow {
    id: root

    // The program's arguments as UTF-8 texts, without the program path.
    property var commandLine: []

    // The window's size and place for the operator, applied to the window the host created and
    // placed before it is shown.
    function restyle() {
        WindowPlacement.place(root)
    }

    title: qsTr("Vantiro Manager")
    flags: Qt.Window | Qt.FramelessWindowHint
    color: Pal.background
    font.family: "Poppins"

    Material.theme: Pal.dark ? Material.Dark : Material.Light
    Material.primary: Pal.scheme.primary
    Material.accent: Pal.scheme.primary
    Material.background: Pal.scheme.surface
    Material.foreground: Pal.scheme.onSurface

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        DesktopTitleBar {
            Layout.fillWidth: true
            window: root
        }

        DesktopRoot {
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }

    // A frameless window keeps its resize borders only if it draws them itself.
    Repeater {
        model: [
            { edges: Qt.LeftEdge, cursor: Qt.SizeHorCursor },
            { edges: Qt.RightEdge, cursor: Qt.SizeHorCursor },
            { edges: Qt.TopEdge, cursor: Qt.SizeVerCursor },
            { edges: Qt.BottomEdge, cursor: Qt.SizeVerCursor },
            { edges: Qt.LeftEdge | Qt.TopEdge, cursor: Qt.SizeFDiagCursor },
            { edges: Qt.RightEdge | Qt.BottomEdge, cursor: Qt.SizeFDiagCursor },
            { edges: Qt.RightEdge | Qt.TopEdge, cursor: Qt.SizeBDiagCursor },
            { edges: Qt.LeftEdge | Qt.BottomEdge, cursor: Qt.SizeBDiagCursor }
        ]

        delegate: MouseArea {
            required property var modelData
            readonly property int grip: 5
            readonly property bool atLeft: modelData.edges & Qt.LeftEdge
            readonly property bool atRight: modelData.edges & Qt.RightEdge
            readonly property bool atTop: modelData.edges & Qt.TopEdge
            readonly property bool atBottom: modelData.edges & Qt.BottomEdge

            visible: root.visibility === Window.Windowed
            x: atRight ? root.width - grip : 0
            y: atBottom ? root.height - grip : 0
            width: atLeft || atRight ? grip : root.width
            height: atTop || atBottom ? grip : root.height
            cursorShape: modelData.cursor
            Accessible.role: Accessible.Grip
            Accessible.name: qsTr("Resize window")
            onPressed: root.startSystemResize(modelData.edges)
        }
    }
}
