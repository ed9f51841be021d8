pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// The list of shifts to pick from, over the window; Escape closes it without a choice.
QQC.Popup {
    id: root

    property var options: []
    property string current
    property string title: qsTr("Choose a shift")

    signal picked(string shiftId)

    parent: QQC.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(420, parent ? parent.width - 40 : 420)
    modal: true
    // Keys go to the sheet while it is open: Escape closes the sheet, not the form beneath it.
    focus: true
    padding: 16
    closePolicy: QQC.Popup.CloseOnEscape | QQC.Popup.CloseOnPressOutside
    background: Rectangle { radius: 20; color: Pal.card; border.color: Pal.border }

    contentItem: ColumnLayout {
        spacing: 10
        Text {
            text: root.title
            color: Pal.text
            font.pixelSize: 17
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        ListView {
            id: list
            objectName: "shiftChoices"
            focus: true
            Layout.fillWidth: true
            implicitHeight: Math.min(contentHeight, 360)
            clip: true
            spacing: 4
            keyNavigationEnabled: true
            model: root.options
            delegate: QQC.ItemDelegate {
                id: option
                required property var modelData
                required property int index
                width: list.width
                highlighted: modelData.id === root.current
                Accessible.name: modelData.name + ", " + modelData.line
                onClicked: {
                    root.picked(modelData.id)
                    root.close()
                }
                Keys.onReturnPressed: clicked()
                background: Rectangle {
                    radius: 12
                    color: option.highlighted ? Pal.selected : option.hovered ? Pal.soft : "transparent"
                    DFocusRing { shown: option.visualFocus || (list.activeFocus && list.currentIndex === option.index); controlRadius: 12 }
                }
                contentItem: RowLayout {
                    spacing: 10
                    Rectangle { width: 12; height: 12; radius: 6; color: option.modelData.color }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Text { text: option.modelData.name; color: Pal.text; font.pixelSize: 14; font.weight: Font.DemiBold }
                        Text { text: option.modelData.line; color: Pal.muted; font.pixelSize: 12 }
                    }
                    DIcon { visible: option.highlighted; name: "check"; size: 18; color: Pal.accent }
                }
            }
        }
    }
}
