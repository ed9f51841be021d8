pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vantiro

// The navigation panel: wordmark, the device switcher, the workspace pages, then All devices
// and Settings at the bottom.
DGlass {
    id: root

    required property DesktopShellModel shell
    required property DeviceSession controller

    radius: 28
    padding: 16
    blur: true

    ColumnLayout {
        width: root.width - 2 * root.padding
        height: root.height - 2 * root.padding
        spacing: 4

        RowLayout {
            Layout.leftMargin: 6
            Layout.topMargin: 6
            Layout.bottomMargin: 18
            spacing: 10

            DIcon {
                name: "fingerprint"
                size: 34
                color: Pal.accent
            }

            Column {
                spacing: 1

                Row {
                    Text {
                        text: "Van"
                        font.pixelSize: 19
                        font.weight: Font.ExtraBold
                        color: Pal.accent
                    }

                    Text {
                        text: "tiro"
                        font.pixelSize: 19
                        font.weight: Font.ExtraBold
                        color: Pal.text
                    }
                }

                Text {
                    text: "MANAGER"
                    font.pixelSize: 10
                    font.letterSpacing: 3.2
                    color: Pal.muted
                }
            }
        }

        SectionLabel {
            Layout.leftMargin: 8
            Layout.bottomMargin: 6
            label: qsTr("Device")
            font.pixelSize: 11
            font.letterSpacing: 1.4
        }

        DeviceSwitcher {
            objectName: "deviceSwitcher"
            Layout.fillWidth: true
            Layout.bottomMargin: 18
            shell: root.shell
            controller: root.controller
        }

        SectionLabel {
            Layout.leftMargin: 8
            Layout.bottomMargin: 6
            label: qsTr("Workspace")
            font.pixelSize: 11
            font.letterSpacing: 1.4
        }

        // The order of the sidebar differs from the pages' order: Shifts stands above Device.
        Repeater {
            model: [
                { page: DesktopShellModel.Dashboard, label: qsTr("Dashboard"), glyph: "dashboard" },
                { page: DesktopShellModel.Users, label: qsTr("Users"), glyph: "people" },
                { page: DesktopShellModel.Attendance, label: qsTr("Attendance"), glyph: "event" },
                { page: DesktopShellModel.Shifts, label: qsTr("Shifts"), glyph: "schedule" },
                { page: DesktopShellModel.Device, label: qsTr("Device"), glyph: "router" }
            ]

            delegate: NavItem {
                required property var modelData

                objectName: "nav" + modelData.page
                Layout.fillWidth: true
                text: modelData.label
                glyph: modelData.glyph
                enabled: root.shell.deviceItemsEnabled
                selected: root.shell.effectivePage === modelData.page
                onClicked: root.shell.navigate(modelData.page)
            }
        }

        Item { Layout.fillHeight: true }

        Rectangle {
            Layout.fillWidth: true
            Layout.margins: 6
            implicitHeight: 1
            color: Pal.border
        }

        NavItem {
            objectName: "nav5"
            Layout.fillWidth: true
            text: qsTr("All devices")
            glyph: "devices"
            selected: root.shell.effectivePage === DesktopShellModel.AllDevices
            onClicked: root.shell.navigate(DesktopShellModel.AllDevices)
        }

        NavItem {
            objectName: "nav6"
            Layout.fillWidth: true
            text: qsTr("Settings")
            glyph: "tune"
            selected: root.shell.effectivePage === DesktopShellModel.Settings
            onClicked: root.shell.navigate(DesktopShellModel.Settings)
        }
    }
}
