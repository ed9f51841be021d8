pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vantiro

// The Profile tab: access dates, the credentials with their actions, and the details.
ColumnLayout {
    id: root

    required property var detail

    signal fingerprintsRequested()
    signal cardsRequested()
    signal updatePhotoRequested()
    signal changeShiftRequested()

    spacing: 16

    GridLayout {
        Layout.fillWidth: true
        columns: root.width >= 640 ? 2 : 1
        columnSpacing: 16
        rowSpacing: 16

        Repeater {
            model: [
                { label: qsTr("Access starts"), value: root.detail.startsText ?? "",
                  tint: root.detail.startsWarn ? Pal.warning : Pal.text },
                { label: qsTr("Access expires"), value: root.detail.expiresText ?? "",
                  tint: root.detail.expiresBad ? Pal.danger : Pal.text }
            ]
            delegate: AppCard {
                required property var modelData
                Layout.fillWidth: true
                implicitHeight: tile.implicitHeight + 2 * padding
                ColumnLayout {
                    id: tile
                    width: parent.width
                    spacing: 4
                    Text {
                        text: modelData.label
                        color: Pal.muted
                        font.pixelSize: 12
                    }
                    Text {
                        text: modelData.value
                        color: modelData.tint
                        font.pixelSize: 17
                        font.weight: Font.Bold
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData.label + ": " + text
                    }
                }
            }
        }
    }

    AppCard {
        Layout.fillWidth: true
        implicitHeight: credentials.implicitHeight + 2 * padding

        ColumnLayout {
            id: credentials
            width: parent.width
            spacing: 12

            DCardHeader {
                Layout.fillWidth: true
                title: qsTr("Credentials")
                subtitle: qsTr("Ways this person can open the door")
            }
            Repeater {
                model: [
                    { key: "face", title: qsTr("Face photo"), text: root.detail.faceText ?? "",
                      action: qsTr("Update"), icon: "face" },
                    { key: "finger", title: qsTr("Fingerprints"), text: root.detail.fingerText ?? "",
                      action: root.detail.fingerAction ?? "", icon: "fingerprint" },
                    { key: "card", title: qsTr("Cards"), text: root.detail.cardText ?? "",
                      action: root.detail.cardAction ?? "", icon: "contactless" }
                ]
                delegate: RowLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 12
                    IconTile { icon: modelData.icon }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        // A text that may widen lets the column take the row's free width, which
                        // puts the button at the right edge.
                        Text { Layout.fillWidth: true; text: modelData.title; color: Pal.text; font.pixelSize: 14; font.weight: Font.DemiBold }
                        Text {
                            objectName: "credential-" + modelData.key
                            Layout.fillWidth: true
                            text: modelData.text
                            color: Pal.muted
                            font.pixelSize: 12
                            Accessible.role: Accessible.StaticText
                            Accessible.name: modelData.title + ": " + text
                        }
                    }
                    DButton {
                        objectName: "credentialAction-" + modelData.key
                        kind: DButton.Kind.Soft
                        compact: true
                        text: modelData.action
                        accessibleName: modelData.action + " " + modelData.title
                        onClicked: modelData.key === "face" ? root.updatePhotoRequested()
                            : modelData.key === "finger" ? root.fingerprintsRequested()
                            : root.cardsRequested()
                    }
                }
            }
        }
    }

    AppCard {
        Layout.fillWidth: true
        implicitHeight: details.implicitHeight + 2 * padding

        ColumnLayout {
            id: details
            width: parent.width
            spacing: 10

            DCardHeader {
                Layout.fillWidth: true
                title: qsTr("Details")
            }
            Repeater {
                model: root.detail.rows ?? []
                delegate: RowLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    Text { text: modelData[0]; color: Pal.muted; font.pixelSize: 13; Layout.preferredWidth: 140 }
                    Text {
                        Layout.fillWidth: true
                        text: modelData[1]
                        color: Pal.text
                        font.pixelSize: 13
                        elide: Text.ElideRight
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData[0] + ": " + text
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Text { text: root.detail.shiftLabel ?? ""; color: Pal.muted; font.pixelSize: 13; Layout.preferredWidth: 140 }
                Text {
                    objectName: "shiftValue"
                    Layout.fillWidth: true
                    text: root.detail.shiftValue ?? ""
                    color: Pal.text
                    font.pixelSize: 13
                    elide: Text.ElideRight
                    Accessible.role: Accessible.StaticText
                    Accessible.name: (root.detail.shiftLabel ?? "") + ": " + text
                }
                DButton {
                    objectName: "changeShift"
                    kind: DButton.Kind.Soft
                    compact: true
                    text: qsTr("Change")
                    accessibleName: qsTr("Change shift")
                    onClicked: root.changeShiftRequested()
                }
            }
        }
    }
}
