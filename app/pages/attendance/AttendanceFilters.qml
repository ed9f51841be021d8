pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// The period presets, the view switch and the filters of the Attendance page.
DGlass {
    id: root

    required property Item page
    readonly property var model: root.page.model

    Layout.fillWidth: true
    padding: 18
    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column

        width: parent.width
        spacing: 12

        Flow {
            Layout.fillWidth: true
            spacing: 8

            Repeater {
                model: root.model.presetLabels

                DChip {
                    required property string modelData
                    required property int index

                    objectName: "preset" + index
                    text: modelData
                    iconName: index === 5 ? "event" : ""
                    selected: root.model.preset === index
                    onClicked: index === 5 ? root.page.openCustomRange()
                                           : root.model.choosePreset(index)
                }
            }
        }

        Flow {
            Layout.fillWidth: true
            spacing: 10

            DSegmented {
                objectName: "viewSwitch"
                labels: [qsTr("All scans"), qsTr("Daily summary")]
                current: root.model.view
                onSelected: index => root.model.view = index
            }
            DChip {
                objectName: "anyMethod"
                text: qsTr("Any method")
                selected: root.model.method === -1
                onClicked: root.model.toggleMethod(-1)
            }
            Repeater {
                model: [{ label: qsTr("Face"), icon: "face" },
                        { label: qsTr("Card"), icon: "contactless" },
                        { label: qsTr("Fingerprint"), icon: "fingerprint" }]

                DChip {
                    required property var modelData
                    required property int index

                    objectName: "method" + index
                    text: modelData.label
                    iconName: modelData.icon
                    selected: root.model.method === index
                    onClicked: root.model.toggleMethod(index)
                }
            }
            QQC.Switch {
                id: identified

                objectName: "identifiedOnly"
                text: qsTr("Identified people only")
                checked: root.model.identifiedOnly
                onToggled: root.model.identifiedOnly = checked
                Accessible.name: text
                palette.windowText: Pal.text

                DFocusRing {
                    shown: identified.visualFocus
                    controlRadius: 10
                }
            }
            DSearch {
                objectName: "search"
                width: 260
                hint: qsTr("Search name or ID")
                onEdited: text => root.model.search = text
            }
        }

        Flow {
            Layout.fillWidth: true
            visible: root.model.shiftChips.length > 0
            spacing: 8

            Text {
                height: 34
                verticalAlignment: Text.AlignVCenter
                text: qsTr("Shift")
                color: Pal.muted
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            DChip {
                objectName: "allShifts"
                text: qsTr("All shifts")
                selected: root.model.shiftId === ""
                onClicked: root.model.toggleShift("")
            }
            Repeater {
                model: root.model.shiftChips

                DChip {
                    required property var modelData

                    text: modelData.name
                    selected: root.model.shiftId === modelData.id
                    onClicked: root.model.toggleShift(modelData.id)
                }
            }
        }
    }
}
