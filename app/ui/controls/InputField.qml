import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// The text field of every form: a filled soft surface, no border at rest, brand blue when
// focused and red when in error; optional label, hint, help text, leading icon and a trailing
// control (declared as the field's children).
ColumnLayout {
    id: root

    property alias text: field.text
    property alias field: field
    property string label
    property string hint
    property string helper
    property string icon
    property real radius: 16
    property bool error: false
    default property alias suffix: suffixHolder.data

    signal edited(string text)

    // Named once the field is complete: the program's description of a password field (see
    // accessible_button.h) is chosen when the field first becomes accessible, and the echo mode
    // its user sets arrives only after the field was made.
    Component.onCompleted: {
        field.Accessible.name = Qt.binding(() => field.accessibleName)
        field.Accessible.description = Qt.binding(() => root.helper)
    }

    spacing: 6

    FieldLabel {
        visible: root.label !== ""
        label: root.label
    }

    // Its border is the field's focus ring.
    Rectangle {
        objectName: "frame"
        Layout.fillWidth: true
        implicitHeight: Math.max(52, field.implicitHeight)
        radius: root.radius
        color: Pal.soft
        border.width: root.error ? (field.activeFocus ? 1.6 : 1.2) : field.activeFocus ? 1.6 : 0
        border.color: root.error ? Pal.danger : Pal.brand

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: suffixHolder.children.length > 0 ? 8 : 16
            spacing: 10

            DIcon {
                visible: root.icon !== ""
                name: root.icon
                size: 20
                color: Pal.muted
            }
            QQC.TextField {
                id: field
                Layout.fillWidth: true
                background: null
                leftPadding: 0
                rightPadding: 0
                placeholderText: root.hint
                placeholderTextColor: Pal.muted
                color: Pal.text
                selectByMouse: true
                font.pixelSize: 15
                // Read by the description of secret fields, whose attached name the toolkit empties.
                property string accessibleName: root.label !== "" ? root.label : root.hint
                onTextEdited: root.edited(text)
            }
            Item {
                id: suffixHolder
                visible: children.length > 0
                implicitWidth: childrenRect.width
                implicitHeight: childrenRect.height
            }
        }
    }

    // An error is announced as it appears.
    Text {
        objectName: "helper"
        visible: root.helper !== ""
        Layout.fillWidth: true
        Layout.leftMargin: 4
        text: root.helper
        color: root.error ? Pal.danger : Pal.muted
        font.pixelSize: 12
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
        Accessible.role: root.error ? Accessible.AlertMessage : Accessible.StaticText
        Accessible.name: text
    }
}
