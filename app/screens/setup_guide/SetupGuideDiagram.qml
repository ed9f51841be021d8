pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vantiro

// The way's picture: this computer, the router or the phone's hotspot, the terminal, joined by
// links.
AppCard {
    id: root

    property int way: 0
    readonly property var nodes: [{ icon: "devices", label: qsTr("This computer") },
        way === 0 ? { icon: "router", label: qsTr("Router") }
                  : { icon: "sensor", label: qsTr("Phone hotspot") },
        { icon: "", label: qsTr("Terminal") }]

    RowLayout {
        width: parent.width
        spacing: 0

        Repeater {
            model: root.nodes
            delegate: RowLayout {
                required property var modelData
                required property int index
                spacing: 0

                Rectangle {
                    visible: index > 0
                    Layout.fillWidth: true
                    Layout.minimumWidth: 24
                    implicitHeight: 2
                    color: Pal.accent
                    opacity: 0.5
                }
                ColumnLayout {
                    spacing: 6
                    Item {
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: 56
                        implicitHeight: 56
                        IconTile {
                            visible: modelData.icon !== ""
                            anchors.fill: parent
                            size: 56
                            icon: modelData.icon
                        }
                        DeviceImage {
                            visible: modelData.icon === ""
                            anchors.centerIn: parent
                            size: 56
                        }
                    }
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        text: modelData.label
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
