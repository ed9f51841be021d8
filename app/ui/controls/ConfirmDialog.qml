import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// The one confirmation pattern for destructive or disruptive actions: "Cancel" or the verb.
// Only the verb confirms; a click outside or Escape counts as Cancel. It takes the keyboard
// focus, so that Escape ends this dialog and never reaches the screen under it.
QQC.Popup {
    id: root

    property string title
    property string text
    property string verb
    property bool destructive: true
    property bool verbEnabled: true
    property bool confirmed: false

    signal answered(bool confirmed)

    parent: QQC.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(420, (parent ? parent.width : 468) - 48)
    modal: true
    dim: true
    focus: true
    padding: 24
    closePolicy: QQC.Popup.CloseOnPressOutside | QQC.Popup.CloseOnEscape
    QQC.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45) }
    background: Rectangle {
        radius: 24
        color: Pal.card
        border.width: 1
        border.color: Pal.border
    }

    // The popup's own item is the dialog a screen reader announces: it is named by its title.
    Component.onCompleted: contentItem.parent.title = Qt.binding(() => root.title)

    contentItem: ColumnLayout {
        spacing: 12
        Text {
            Layout.fillWidth: true
            text: root.title
            color: Pal.text
            font.pixelSize: 19
            font.bold: true
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            Layout.fillWidth: true
            text: root.text
            color: Pal.muted
            font.pixelSize: 14
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        RowLayout {
            Layout.topMargin: 8
            Layout.alignment: Qt.AlignRight
            spacing: 8
            DButton {
                objectName: "cancelButton"
                text: qsTr("Cancel")
                kind: DButton.Kind.Ghost
                compact: true
                onClicked: root.close()
            }
            DButton {
                objectName: "confirmButton"
                text: root.verb
                kind: root.destructive ? DButton.Kind.Danger : DButton.Kind.Primary
                compact: true
                enabled: root.verbEnabled
                onClicked: {
                    root.confirmed = true
                    root.close()
                }
            }
        }
    }

    onClosed: {
        answered(confirmed)
        destroy()
    }
}
