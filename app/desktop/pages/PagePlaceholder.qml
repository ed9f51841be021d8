import QtQuick
import QtQuick.Layouts
import Vantiro

// Stands in for a page that has not been built yet.
Item {
    id: root

    property string title
    property string subtitle

    DPage {
        anchors.fill: parent
        scrollable: false

        DPageHeader {
            title: root.title
            subtitle: root.subtitle
        }

        DGlass {
            height: Math.max(220, root.height - 160)
            blur: true

            Text {
                x: (parent.width - width) / 2
                y: (parent.height - height) / 2
                text: qsTr("This page arrives with a coming update.")
                font.pixelSize: 14
                color: Pal.muted
            }
        }
    }
}
