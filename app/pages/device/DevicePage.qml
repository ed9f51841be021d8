import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// Everything about the connected terminal itself: identity, clock, storage, load and the door,
// with the ways to back it up, edit it and disconnect.
Item {
    id: root

    property string title: qsTr("Device")
    property string subtitle

    readonly property DevicePageModel model: pageModel

    DevicePageModel {
        id: pageModel

        controller: DesktopScope.controller
        onToast: (message, error) => Dialogs.showToast(root, message, error)
    }

    Component.onCompleted: pageModel.load()

    function openBackup() {
        Dialogs.showScreenDialog(root, backupScreen, {}, 540, 800)
    }

    function editDevice() {
        DeviceForms.edit(root, DesktopScope.controller, pageModel.deviceId)
    }

    function confirmDisconnect() {
        Dialogs.confirm(root, qsTr("Disconnect?"), pageModel.disconnectText, qsTr("Disconnect"),
                        false)
            .then(ok => {
                if (ok)
                    pageModel.disconnectDevice()
            })
    }

    Component {
        id: backupScreen

        BackupScreen {}
    }

    // One card of the page: a title, a subtitle and what it holds.
    component Card: DGlass {
        id: card

        property string heading
        property string detail
        default property alias body: cardColumn.data

        Layout.fillWidth: true
        padding: 22
        implicitHeight: cardColumn.implicitHeight + 2 * padding

        ColumnLayout {
            id: cardColumn
            width: card.width - 2 * card.padding
            spacing: 14

            DCardHeader {
                Layout.fillWidth: true
                visible: card.heading !== ""
                title: card.heading
                subtitle: card.detail
            }
        }
    }

    QQC.BusyIndicator {
        objectName: "firstLoad"
        anchors.centerIn: parent
        visible: !pageModel.hasInfo && !pageModel.failed
        running: visible
    }

    DGlass {
        objectName: "loadFailed"
        anchors.centerIn: parent
        visible: !pageModel.hasInfo && pageModel.failed
        width: Math.min(520, root.width - 56)
        padding: 32

        ErrorView {
            width: parent.width
            height: implicitHeight
            embedded: true
            model: pageModel
        }
    }

    DPage {
        objectName: "devicePage"
        anchors.fill: parent
        visible: pageModel.hasInfo

        DPageHeader {
            id: header

            title: root.title
            subtitle: pageModel.subtitle

            // One left-to-right flow, so that Tab visits the actions in reading order.
            Flow {
                width: Math.min(actionsWidth, header.width * 0.7)
                spacing: 10

                readonly property real actionsWidth: refreshButton.width + backupButton.width
                    + editButton.width + disconnectButton.width + 3 * spacing

                DButton {
                    id: refreshButton
                    objectName: "refreshButton"
                    compact: true
                    kind: DButton.Kind.Soft
                    text: qsTr("Refresh")
                    icon: "refresh"
                    busy: pageModel.loading
                    onClicked: pageModel.load()
                }
                DButton {
                    id: backupButton
                    objectName: "backupButton"
                    compact: true
                    kind: DButton.Kind.Soft
                    text: qsTr("Backup / Restore")
                    icon: "cloudDownload"
                    onClicked: root.openBackup()
                }
                DButton {
                    id: editButton
                    objectName: "editDeviceButton"
                    compact: true
                    kind: DButton.Kind.Soft
                    text: qsTr("Edit device")
                    icon: "tune"
                    onClicked: root.editDevice()
                }
                DButton {
                    id: disconnectButton
                    objectName: "disconnectButton"
                    compact: true
                    kind: DButton.Kind.Danger
                    text: qsTr("Disconnect")
                    icon: "linkOff"
                    onClicked: root.confirmDisconnect()
                }
            }
        }

        Text {
            objectName: "loadError"
            visible: pageModel.failed
            text: pageModel.errorText
            color: Pal.danger
            font.pixelSize: 14
            wrapMode: Text.Wrap
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }

        DSplit {
            firstFlex: 2
            secondFlex: 3
            breakpoint: 980
            gap: 18

            ColumnLayout {
                spacing: 18

                Card {
                    objectName: "identityCard"

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 10

                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: 200
                            radius: 20
                            color: Pal.soft

                            DeviceImage {
                                anchors.centerIn: parent
                                size: 170
                            }
                        }
                        Text {
                            objectName: "modelTitle"
                            Layout.fillWidth: true
                            text: pageModel.modelTitle
                            color: Pal.text
                            font.pixelSize: 22
                            font.weight: Font.ExtraBold
                            wrapMode: Text.Wrap
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        Text {
                            Layout.fillWidth: true
                            text: pageModel.deviceName
                            color: Pal.muted
                            font.pixelSize: 14
                            elide: Text.ElideRight
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        StatusPill {
                            // The switcher's state: amber while the terminal does not answer.
                            readonly property bool reachable: DesktopScope.controller?.reachable ?? true

                            objectName: "connectionPill"
                            text: reachable ? qsTr("Connected to this device") : qsTr("Not reachable")
                            icon: reachable ? "check" : "wifiOff"
                            foreground: reachable ? Pal.success : Pal.warning
                            background: Qt.rgba(foreground.r, foreground.g, foreground.b, 0.14)
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }

                Card {
                    objectName: "infoCard"
                    heading: qsTr("Device information")
                    detail: qsTr("Identity and network details reported by the terminal")

                    Repeater {
                        model: pageModel.infoRows

                        RowLayout {
                            id: infoRow

                            required property var modelData

                            Layout.fillWidth: true
                            spacing: 12

                            IconTile {
                                icon: infoRow.modelData.icon
                                size: 36
                            }
                            Text {
                                text: infoRow.modelData.label
                                color: Pal.muted
                                font.pixelSize: 14
                            }
                            TextEdit {
                                objectName: "value-" + infoRow.modelData.label
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignRight
                                readOnly: true
                                selectByMouse: true
                                // Serial numbers are one long word: broken where the line
                                // ends, not after their first dash. Texts of several words
                                // (the device time) break between words, never in a number.
                                wrapMode: text.indexOf(" ") >= 0 ? TextEdit.Wrap
                                                                 : TextEdit.WrapAnywhere
                                text: infoRow.modelData.value
                                color: Pal.text
                                selectionColor: Pal.accent
                                font.pixelSize: 14
                                font.weight: Font.DemiBold
                                Accessible.role: Accessible.StaticText
                                Accessible.name: infoRow.modelData.label + ": " + text
                            }
                        }
                    }
                }
            }

            ColumnLayout {
                spacing: 18

                Card {
                    objectName: "remoteCard"
                    heading: qsTr("Remote control")
                    detail: qsTr("Sent straight to the terminal. How long the door stays open is set on the device.")

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12

                        DButton {
                            objectName: "openDoorButton"
                            Layout.fillWidth: true
                            text: qsTr("Open door")
                            icon: "unlock"
                            busy: pageModel.doorCommand === "open"
                            enabled: pageModel.doorCommand === ""
                            onClicked: pageModel.sendDoor("open")
                        }
                        DButton {
                            objectName: "closeDoorButton"
                            Layout.fillWidth: true
                            kind: DButton.Kind.Soft
                            text: qsTr("Close door")
                            icon: "lock"
                            busy: pageModel.doorCommand === "close"
                            enabled: pageModel.doorCommand === ""
                            onClicked: pageModel.sendDoor("close")
                        }
                    }
                }

                Card {
                    objectName: "capacityCard"
                    heading: qsTr("Capacity")
                    detail: qsTr("What the terminal has stored, against its limits")

                    QQC.BusyIndicator {
                        Layout.alignment: Qt.AlignHCenter
                        visible: !pageModel.capacityLoaded
                        running: visible
                    }
                    Text {
                        objectName: "noCapacity"
                        Layout.fillWidth: true
                        visible: pageModel.capacityLoaded && !pageModel.capacityReported
                        text: qsTr("This device did not report its capacity.")
                        color: Pal.muted
                        font.pixelSize: 14
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Repeater {
                        model: pageModel.capacityRows

                        MeterRow {
                            required property var modelData

                            Layout.fillWidth: true
                            icon: modelData.icon
                            label: modelData.label
                            value: modelData.value
                            fraction: modelData.fraction
                        }
                    }
                }

                Card {
                    objectName: "methodsCard"
                    visible: pageModel.capacityReported
                    heading: qsTr("Verification methods")
                    detail: qsTr("\"Not reported\" can also mean this model does not expose it")

                    Flow {
                        Layout.fillWidth: true
                        spacing: 8

                        Repeater {
                            model: pageModel.methodPills

                            StatusPill {
                                required property var modelData

                                text: modelData.label
                                icon: modelData.supported ? "check" : "minus"
                                foreground: modelData.supported ? Pal.success : Pal.muted
                                background: modelData.supported
                                    ? Qt.rgba(Pal.success.r, Pal.success.g, Pal.success.b, 0.14)
                                    : Pal.soft
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                    }
                }

                Card {
                    objectName: "healthCard"
                    visible: pageModel.hasStatus
                    heading: qsTr("System health")
                    detail: qsTr("How hard the terminal is working right now")

                    Repeater {
                        model: pageModel.healthRows

                        MeterRow {
                            required property var modelData

                            Layout.fillWidth: true
                            icon: modelData.icon
                            label: modelData.label
                            value: modelData.value
                            fraction: modelData.fraction
                            info: modelData.info
                        }
                    }
                }
            }
        }
    }
}
