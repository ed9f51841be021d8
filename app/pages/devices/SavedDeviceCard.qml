import QtQuick
import QtQuick.Layouts
import Vantiro

// One saved terminal: its address, the state of the current one, connect, edit and remove.
DGlass {
    id: card

    required property var modelData
    required property Item page
    required property AllDevicesModel devices

    objectName: "saved-" + modelData.name
    padding: 18

    RowLayout {
        width: parent.width
        spacing: 14

        Rectangle {
            implicitWidth: 56
            implicitHeight: 56
            radius: 16
            color: Pal.soft
            DeviceImage {
                anchors.centerIn: parent
                size: 40
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            Text {
                Layout.fillWidth: true
                text: card.modelData.name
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
            StatusPill {
                objectName: "statusPill"
                visible: card.modelData.current
                text: card.modelData.status
                icon: card.modelData.statusOk ? "check" : "wifiOff"
                foreground: card.modelData.statusOk ? Pal.success : Pal.danger
                background: Qt.rgba(foreground.r, foreground.g, foreground.b, 0.14)
            }
            RowLayout {
                Layout.topMargin: 6
                spacing: 8

                DButton {
                    objectName: "openButton"
                    compact: true
                    text: card.modelData.primary
                    icon: card.modelData.primary === "Connect" ? "contactless" : "dashboard"
                    accessibleName: text + " " + card.modelData.name
                    onClicked: card.devices.open(card.modelData.id)
                }
                DButton {
                    objectName: "editButton"
                    compact: true
                    kind: DButton.Kind.Soft
                    icon: "tune"
                    accessibleName: qsTr("Edit %1").arg(card.modelData.name)
                    onClicked: DeviceForms.edit(card.page, card.devices.controller, card.modelData.id)
                }
                DButton {
                    objectName: "removeButton"
                    compact: true
                    kind: DButton.Kind.Danger
                    icon: "delete"
                    accessibleName: qsTr("Remove %1").arg(card.modelData.name)
                    onClicked: {
                        const id = card.modelData.id
                        Dialogs.confirm(card.page, qsTr("Remove device?"),
                                        card.devices.removeQuestion(id), qsTr("Remove"))
                            .then(ok => {
                                if (ok)
                                    card.devices.remove(id)
                            })
                    }
                }
            }
        }
    }
}
