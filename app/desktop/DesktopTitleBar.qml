import QtQuick
import QtQuick.Window
import QtQuick.Layouts
import Vantiro

// The window's own title bar: a drag area with the logo and title, then the caption buttons.
// Focus and maximise follow the window's state, whoever changed it.
Rectangle {
    id: root

    required property Window window
    readonly property bool maximised: window.visibility === Window.Maximized
    readonly property bool focused: window.active

    function toggleMaximise() {
        if (window.visibility === Window.Maximized)
            window.showNormal()
        else
            window.showMaximized()
    }

    implicitHeight: 38
    color: Pal.background

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            id: dragArea

            Layout.fillWidth: true
            Layout.fillHeight: true
            Accessible.role: Accessible.TitleBar
            Accessible.name: title.text

            Row {
                anchors.left: parent.left
                anchors.leftMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8

                DIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "fingerprint"
                    size: 18
                    color: Pal.accent
                }

                Text {
                    id: title

                    objectName: "titleText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Vantiro Manager")
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: root.focused ? Pal.text : Pal.muted
                }
            }

            // The native drag starts only once the pointer moved, so a double click still
            // reaches the area and toggles maximise.
            MouseArea {
                property point pressedAt

                anchors.fill: parent
                onPressed: mouse => pressedAt = Qt.point(mouse.x, mouse.y)
                onPositionChanged: mouse => {
                    const distance = Math.max(Math.abs(mouse.x - pressedAt.x),
                                              Math.abs(mouse.y - pressedAt.y))
                    if (pressed && distance >= Qt.styleHints.startDragDistance)
                        root.window.startSystemMove()
                }
                onDoubleClicked: root.toggleMaximise()
            }
        }

        CaptionButton {
            objectName: "minimiseButton"
            text: qsTr("Minimise")
            glyph: "minus"
            glyphSize: 14
            onClicked: root.window.showMinimized()
        }

        CaptionButton {
            objectName: "maximiseButton"
            text: root.maximised ? qsTr("Restore") : qsTr("Maximise")
            glyph: root.maximised ? "restore" : "maximise"
            glyphSize: root.maximised ? 13 : 11
            onClicked: root.toggleMaximise()
        }

        CaptionButton {
            objectName: "closeButton"
            text: qsTr("Close")
            glyph: "close"
            glyphSize: 16
            danger: true
            onClicked: root.window.close()
        }
    }
}
