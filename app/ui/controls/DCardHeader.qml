import QtQuick
import QtQuick.Layouts
import Vantiro

// The title line of a card, with an optional control at the right.
RowLayout {
    id: root

    property string title
    property string subtitle
    default property alias trailing: trailingHolder.data

    spacing: 12

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Text {
            text: root.title
            color: Pal.text
            font.pixelSize: 16
            font.bold: true
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Text {
            visible: root.subtitle !== ""
            text: root.subtitle
            color: Pal.muted
            font.pixelSize: 12
            // Subtitles explain; cutting them short would hide the explanation.
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
    Item {
        id: trailingHolder
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
    }
}
