import QtQuick
import QtQuick.Layouts
import Vantiro

// One terminal found on the network and not saved yet; "Add" opens the device form for it.
DGlass {
    id: card

    required property var modelData
    required property Item page

    objectName: "found-" + modelData.host
    padding: 18

    RowLayout {
        width: parent.width
        spacing: 14

        IconTile {
            size: 48
            icon: "sensor"
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            Text {
                Layout.fillWidth: true
                text: card.modelData.title
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 16
                font.weight: Font.Bold
                color: Pal.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                Layout.fillWidth: true
                text: card.modelData.address
                elide: Text.ElideRight
                font.pixelSize: 13
                color: Pal.muted
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        DButton {
            objectName: "addButton"
            compact: true
            text: qsTr("Add")
            icon: "add"
            accessibleName: qsTr("Add %1 at %2").arg(card.modelData.title).arg(card.modelData.host)
            onClicked: DeviceForms.add(card.page, DesktopScope.controller, card.modelData)
        }
    }
}
