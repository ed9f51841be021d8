pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// How to put a terminal on the same network as this computer, two ways. Finishes with nothing;
// the All devices page behind it is already searching.
Rectangle {
    id: root

    // The dialog that shows the screen is named by it.
    readonly property string title: qsTr("Connection guide")

    property int way: 0

    signal finished(var result)

    color: Pal.card
    radius: 24
    clip: true

    // Where the passwords are kept, in the About text's words.
    SettingsPageModel {
        id: storeText
        controller: DesktopScope.controller
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        QQC.ScrollBar.vertical: QQC.ScrollBar {}

        ColumnLayout {
            id: column

            x: 24
            y: 20
            width: scroller.width - 48
            spacing: 14

            Item {
                Layout.fillWidth: true
                implicitHeight: 40

                SquareButton {
                    objectName: "backButton"
                    icon: "arrowBack"
                    tooltip: qsTr("Back")
                    onClicked: root.finished(undefined)
                }
                Text {
                    anchors.centerIn: parent
                    text: root.title
                    font.pixelSize: 18
                    font.weight: Font.Bold
                    color: Pal.text
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: heroColumn.implicitHeight + 36
                radius: 22
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Pal.gradientStart }
                    GradientStop { position: 1; color: Pal.gradientEnd }
                }
                ColumnLayout {
                    id: heroColumn
                    anchors.centerIn: parent
                    width: parent.width - 36
                    spacing: 6
                    GlassPanel {
                        Layout.alignment: Qt.AlignHCenter
                        DeviceImage {
                            size: 130
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: qsTr("Connect your terminal")
                        color: "white"
                        font.pixelSize: 20
                        font.weight: Font.Bold
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Text {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: qsTr("Two easy ways. Pick the one that suits you.")
                        color: Qt.rgba(1, 1, 1, 0.85)
                        font.pixelSize: 13
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }

            PillToggle {
                objectName: "wayToggle"
                Layout.fillWidth: true
                labels: [qsTr("Same Wi-Fi"), qsTr("Phone hotspot")]
                current: root.way
                onSelected: index => root.way = index
            }

            // The diagram and the steps of the chosen way, swapped with a cross-fade.
            Item {
                id: wayContent

                property int shownWay: root.way

                Layout.fillWidth: true
                implicitHeight: wayColumn.implicitHeight

                SequentialAnimation {
                    id: crossFade
                    NumberAnimation { target: wayColumn; property: "opacity"; to: 0; duration: 150 }
                    ScriptAction { script: wayContent.shownWay = root.way }
                    NumberAnimation { target: wayColumn; property: "opacity"; to: 1; duration: 150 }
                }
                Connections {
                    target: root
                    function onWayChanged() { crossFade.restart() }
                }

                ColumnLayout {
                    id: wayColumn
                    width: parent.width
                    spacing: 14

                    SetupGuideDiagram {
                        Layout.fillWidth: true
                        way: wayContent.shownWay
                    }
                    SectionLabel {
                        label: qsTr("Steps")
                    }
                    SetupGuideSteps {
                        Layout.fillWidth: true
                        way: wayContent.shownWay
                    }
                }
            }

            SectionLabel {
                label: qsTr("Good to know")
            }
            AppCard {
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: 10
                    Repeater {
                        model: [
                            { icon: "shield", text: qsTr("The terminal must be activated before it can be used.") },
                            { icon: "router", text: qsTr("This computer must stay on the same network as the terminal while you use the app.") },
                            { icon: "lock", text: storeText.passwordStoreText }
                        ]
                        delegate: RowLayout {
                            required property var modelData
                            Layout.fillWidth: true
                            spacing: 10
                            DIcon {
                                Layout.alignment: Qt.AlignTop
                                name: parent.modelData.icon
                                size: 18
                                color: Pal.accent
                            }
                            Text {
                                Layout.fillWidth: true
                                text: parent.modelData.text
                                wrapMode: Text.Wrap
                                font.pixelSize: 13
                                color: Pal.text
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                    }
                }
            }

            SectionLabel {
                label: qsTr("Troubleshooting")
            }
            Repeater {
                model: [
                    { question: qsTr("My terminal doesn't show up"),
                      answer: qsTr("Check that this computer and the terminal are on the same network, and turn off any VPN. Some routers have \"client isolation\" or \"AP isolation\", which stops devices from seeing each other, so turn it off. You can always add the terminal manually with its IP address.") },
                    { question: qsTr("The password is rejected"),
                      answer: qsTr("Use the admin login that was set when the terminal was activated. Wrong passwords count toward the terminal's lock-out limit, so stop after one failed try and check the password before trying again.") },
                    { question: qsTr("The connection drops on the hotspot"),
                      answer: qsTr("Keep the hotspot switched on. Some phones turn it off automatically when no device is using it, so disable that option in the hotspot settings. Using the 2.4 GHz band is usually more reliable.") }
                ]
                delegate: TroubleshootingEntry {
                    required property var modelData
                    Layout.fillWidth: true
                    question: modelData.question
                    answer: modelData.answer
                }
            }

            GradientButton {
                objectName: "searchForTerminalButton"
                Layout.fillWidth: true
                Layout.topMargin: 6
                text: qsTr("Search for my terminal")
                icon: "radar"
                onClicked: root.finished(undefined)
            }
        }
    }
}
