import QtQuick
import QtQuick.Layouts
import Vantiro

// The saved terminals and the ones found on the network. It searches when it is made (the
// shell makes it at start-up and after each connection attempt) and on "Search again".
Item {
    id: root

    property string title
    property string subtitle
    readonly property DeviceSession controller: DesktopScope.controller
    readonly property AllDevicesModel model: devicesModel

    AllDevicesModel {
        id: devicesModel

        controller: root.controller
        onToast: (message, error) => Dialogs.showToast(root, message, error)
    }

    Component.onCompleted: devicesModel.startScan()

    DPage {
        anchors.fill: parent

        DPageHeader {
            title: qsTr("Devices")
            subtitle: devicesModel.subtitle

            DButton {
                objectName: "setupGuideButton"
                kind: DButton.Kind.Soft
                text: qsTr("Setup guide")
                icon: "info"
                onClicked: Dialogs.showScreenDialog(root, setupGuide, {}, 560, 820)
            }
            DButton {
                objectName: "searchButton"
                text: devicesModel.searchButtonText
                icon: "radar"
                busy: devicesModel.scanning
                enabled: !devicesModel.scanning
                onClicked: devicesModel.startScan()
            }
        }

        DCardHeader {
            title: qsTr("Saved devices")
            subtitle: qsTr("Click Connect to open one")
        }

        DGlass {
            visible: devicesModel.saved.length === 0
            implicitHeight: 140
            DEmpty {
                anchors.fill: parent
                icon: "router"
                message: qsTr("No devices saved yet. Pick a terminal found on your network below.")
            }
        }

        DGrid {
            objectName: "savedGrid"
            visible: devicesModel.saved.length > 0
            minTileWidth: 420
            gap: 16

            Repeater {
                model: devicesModel.saved
                delegate: SavedDeviceCard {
                    page: root
                    devices: devicesModel
                }
            }
        }

        DCardHeader {
            title: qsTr("Found on your network")
            subtitle: qsTr("Hikvision terminals that answered on this Wi-Fi or LAN")

            // For a terminal the search cannot see: another subnet, blocked multicast, an
            // unusual web port.
            DButton {
                objectName: "addManuallyButton"
                kind: DButton.Kind.Soft
                compact: true
                text: qsTr("Add manually")
                icon: "add"
                onClicked: DeviceForms.add(root, root.controller, {})
            }
        }

        DGlass {
            visible: devicesModel.found.length === 0
            implicitHeight: 110
            DEmpty {
                objectName: "foundEmpty"
                anchors.fill: parent
                icon: devicesModel.scanning ? "radar" : "search"
                message: devicesModel.foundEmptyText
                visible: message !== ""
            }
        }

        DGrid {
            objectName: "foundGrid"
            visible: devicesModel.found.length > 0
            minTileWidth: 420
            gap: 16

            Repeater {
                model: devicesModel.found
                delegate: FoundDeviceCard {
                    page: root
                }
            }
        }
    }

    Component {
        id: setupGuide
        SetupGuideScreen {}
    }
}
