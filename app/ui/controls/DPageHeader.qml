import QtQuick
import QtQuick.Layouts
import Vantiro

// A page's title and subtitle, with its actions at the right wrapping onto further lines.
Item {
    id: root

    property string title
    property string subtitle
    default property alias actions: actionFlow.data

    implicitHeight: Math.max(titles.implicitHeight, actionFlow.implicitHeight)

    ColumnLayout {
        id: titles
        anchors.left: parent.left
        anchors.right: actionFlow.left
        anchors.rightMargin: 16
        spacing: 4
        Text {
            objectName: "pageTitle"
            text: root.title
            color: Pal.text
            font.pixelSize: 28
            font.weight: Font.ExtraBold
            font.letterSpacing: -0.4
            elide: Text.ElideRight
            Layout.fillWidth: true
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            visible: root.subtitle !== ""
            text: root.subtitle
            color: Pal.muted
            font.pixelSize: 14
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    Flow {
        id: actionFlow
        anchors.right: parent.right
        width: Math.min(implicitContentWidth, root.width * 0.7)
        readonly property real implicitContentWidth: {
            let total = 0
            for (let i = 0; i < children.length; ++i)
                total += children[i].width + (i > 0 ? spacing : 0)
            return total
        }
        // Left to right, so that the actions read, and Tab visits them, in the order written.
        spacing: 10
    }
}
