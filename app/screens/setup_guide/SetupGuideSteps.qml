pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vantiro

// The numbered steps of one way, a line joining the numbers, each with an optional tip.
ColumnLayout {
    id: root

    property int way: 0
    readonly property var sameWifi: [
        { icon: "sensor", title: qsTr("Power on and activate"),
          text: qsTr("Plug in the terminal and wait until its home screen appears. A brand new terminal must be activated first, which means setting an admin password. You can do that on the terminal itself."),
          tip: "" },
        { icon: "router", title: qsTr("Put it on your network"),
          text: qsTr("Use a network cable to your router or switch, or join your Wi-Fi: open the terminal's settings (usually a long press on the home screen), log in as admin, then look for Communication or Network, then Wi-Fi."),
          tip: qsTr("Menu names can differ a little between firmware versions.") },
        { icon: "devices", title: qsTr("Put this computer on the same network"),
          text: qsTr("Connect this computer to the same network the terminal is on, by cable or Wi-Fi. They have to be on the same router."),
          tip: "" },
        { icon: "radar", title: qsTr("Let the app find it"),
          text: qsTr("Open Vantiro Manager. Your terminal appears under \"Found on your network\". Click Add, then enter the admin username and password."),
          tip: qsTr("Not listed? Use Add manually and type the IP address shown in the terminal's network settings.") }
    ]
    readonly property var hotspot: [
        { icon: "sensor", title: qsTr("Turn on your phone hotspot"),
          text: qsTr("In your phone settings, switch on the hotspot and note its name and password. No mobile data is needed for the app to talk to the terminal."),
          tip: qsTr("Choose the 2.4 GHz band if your phone offers it. Many terminals cannot see a 5 GHz hotspot.") },
        { icon: "router", title: qsTr("Connect the terminal to the hotspot"),
          text: qsTr("On the terminal, open the settings, log in as admin and go to Wi-Fi. Pick your phone hotspot and enter its password. Do this once while the terminal is still on its normal network."),
          tip: "" },
        { icon: "radar", title: qsTr("Let the app find it"),
          text: qsTr("Connect this computer to the hotspot too, then open Vantiro Manager. The terminal appears under \"Found on your network\". Click Add and enter the admin username and password."),
          tip: qsTr("Your phone hands out the terminal's IP address, so it can change. If the connection fails, just search again.") }
    ]

    spacing: 0

    Repeater {
        model: root.way === 0 ? root.sameWifi : root.hotspot
        delegate: RowLayout {
            id: step

            required property var modelData
            required property int index
            readonly property bool last: index === (root.way === 0 ? root.sameWifi : root.hotspot).length - 1

            Layout.fillWidth: true
            spacing: 14

            // The number, and the line down to the next one.
            Item {
                Layout.fillHeight: true
                implicitWidth: 32
                Rectangle {
                    x: 15
                    y: 32
                    width: 2
                    height: parent.height - 32
                    visible: !step.last
                    color: Pal.border
                }
                Rectangle {
                    width: 32
                    height: 32
                    radius: 16
                    color: Pal.accent
                    Text {
                        anchors.centerIn: parent
                        text: step.index + 1
                        color: "white"
                        font.pixelSize: 14
                        font.weight: Font.Bold
                    }
                }
            }

            AppCard {
                Layout.fillWidth: true
                Layout.bottomMargin: step.last ? 0 : 12
                ColumnLayout {
                    width: parent.width
                    spacing: 6
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        DIcon {
                            Layout.alignment: Qt.AlignTop
                            Layout.topMargin: 1
                            name: step.modelData.icon
                            size: 18
                            color: Pal.accent
                        }
                        Text {
                            Layout.fillWidth: true
                            text: step.modelData.title
                            wrapMode: Text.Wrap
                            font.pixelSize: 15
                            font.weight: Font.Bold
                            color: Pal.text
                            Accessible.role: Accessible.Heading
                            Accessible.name: qsTr("Step %1: %2").arg(step.index + 1).arg(text)
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: step.modelData.text
                        wrapMode: Text.Wrap
                        font.pixelSize: 13
                        color: Pal.muted
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        visible: step.modelData.tip !== ""
                        implicitHeight: tipRow.implicitHeight + 16
                        radius: 10
                        color: Qt.rgba(Pal.warning.r, Pal.warning.g, Pal.warning.b, 0.12)
                        RowLayout {
                            id: tipRow
                            x: 10
                            y: 8
                            width: parent.width - 20
                            spacing: 8
                            DIcon {
                                Layout.alignment: Qt.AlignTop
                                name: "info"
                                size: 16
                                color: Pal.warning
                            }
                            Text {
                                Layout.fillWidth: true
                                text: step.modelData.tip
                                wrapMode: Text.Wrap
                                font.pixelSize: 12
                                color: Pal.text
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                    }
                }
            }
        }
    }
}
