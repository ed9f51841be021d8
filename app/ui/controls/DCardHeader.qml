import QtQuick
import QtQuick.Layouts
import Vantiro

// The title line of a card, with an optional control at the right. Screen readers find it as a
// heading named by the title and described by the subtitle.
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
            objectName: "cardHeading"
            text: root.title
            color: Pal.text
            font.pixelSize: 16
            font.bold: true
            elide: Text.ElideRight
            Layout.fillWidth: true
            Accessible.role: Accessible.Heading
            Accessible.name: root.title
            Accessible.description: root.subtitle
        }
        Text {
            visible: root.subtitle !== ""
            text: root.subtitle
            // Read as the heading's description.
            Accessible.ignored: true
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
