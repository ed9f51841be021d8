import QtQuick
import QtQuick.Layouts
import Vantiro

// Application-wide appearance, where the old work hours went, and the about text.
Item {
    id: root

    required property DeviceSession controller
    readonly property SettingsPageModel model: settings

    SettingsPageModel {
        id: settings

        controller: root.controller
    }

    DPage {
        anchors.fill: parent

        DPageHeader {
            title: qsTr("Settings")
            subtitle: qsTr("Appearance for this computer")
        }

        GridLayout {
            id: panels

            readonly property bool wide: width >= 980

            columns: wide ? 2 : 1
            columnSpacing: 18
            rowSpacing: 18

            DGlass {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: panels.wide ? 3 : 1
                padding: 24

                ColumnLayout {
                    width: parent.width
                    spacing: 8

                    Text {
                        text: qsTr("Work hours")
                        font.pixelSize: 17
                        font.weight: Font.Bold
                        color: Pal.text
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }

                    Text {
                        text: qsTr("Now set per shift, for each device")
                        font.pixelSize: 13
                        color: Pal.muted
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }

                    Text {
                        objectName: "workHoursText"
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        wrapMode: Text.Wrap
                        lineHeight: 1.25
                        text: settings.workHoursText
                        font.pixelSize: 14
                        color: Pal.text
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }

                    DButton {
                        objectName: "openShiftsButton"
                        Layout.topMargin: 10
                        kind: DButton.Kind.Soft
                        text: qsTr("Open Shifts")
                        icon: "schedule"
                        enabled: settings.canOpenShifts
                        onClicked: settings.openShifts()
                    }
                }
            }

            DGlass {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: panels.wide ? 2 : 1
                padding: 24

                ColumnLayout {
                    width: parent.width
                    spacing: 8

                    Text {
                        text: qsTr("Appearance")
                        font.pixelSize: 17
                        font.weight: Font.Bold
                        color: Pal.text
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }

                    Text {
                        text: settings.appearanceHint
                        font.pixelSize: 13
                        color: Pal.muted
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }

                    DSegmented {
                        objectName: "themeChoice"
                        Layout.topMargin: 8
                        labels: [qsTr("System"), qsTr("Light"), qsTr("Dark")]
                        current: settings.themeMode
                        onSelected: index => settings.themeMode = index
                    }

                    Text {
                        Layout.topMargin: 18
                        text: qsTr("About")
                        font.pixelSize: 17
                        font.weight: Font.Bold
                        color: Pal.text
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }

                    Text {
                        objectName: "aboutText"
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        lineHeight: 1.25
                        text: settings.aboutText
                        font.pixelSize: 14
                        color: Pal.text
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
        }
    }
}
