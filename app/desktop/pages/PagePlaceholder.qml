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
            objectName: "placeholderPanel"
            Layout.fillHeight: true
            blur: true

            Text {
                anchors.centerIn: parent
                text: qsTr("This page arrives with a coming update.")
                font.pixelSize: 14
                color: Pal.muted
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
