pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// The search box, the chips, the count line and the rows of the visible people.
DGlass {
    id: root

    required property UsersPageModel model

    padding: 16

    ColumnLayout {
        anchors.fill: parent
        spacing: 10

        DSearch {
            objectName: "search"
            Layout.fillWidth: true
            hint: qsTr("Search name or ID")
            text: root.model.query
            onEdited: value => root.model.query = value
        }

        // The chips wrap rather than scroll: every one stays in view, for the mouse and for Tab.
        Flow {
            objectName: "filterChips"
            Layout.fillWidth: true
            spacing: 8

            Repeater {
                model: root.model.filterLabels

                DChip {
                    required property string modelData
                    required property int index
                    objectName: "filter-" + index
                    text: modelData
                    selected: root.model.filter === index
                    onClicked: root.model.filter = index
                }
            }
        }

        Flow {
            objectName: "shiftChips"
            Layout.fillWidth: true
            visible: root.model.showShiftChips
            spacing: 8

            DChip {
                objectName: "anyShift"
                text: qsTr("Any shift")
                iconName: "schedule"
                selected: root.model.shiftFilter === ""
                onClicked: root.model.tapShift("")
            }
            Repeater {
                model: root.model.shiftChips

                DChip {
                    required property var modelData
                    objectName: "shiftChip-" + modelData.id
                    text: modelData.name
                    selected: root.model.shiftFilter === modelData.id
                    onClicked: root.model.tapShift(modelData.id)
                }
            }
        }

        Text {
            objectName: "countLine"
            text: root.model.people.countText
            color: Pal.muted
            font.pixelSize: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        ListView {
            id: rows
            objectName: "rows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 4
            reuseItems: true
            activeFocusOnTab: true
            keyNavigationEnabled: true
            model: root.model.people
            QQC.ScrollBar.vertical: QQC.ScrollBar {}
            delegate: UserRow {
                width: rows.width
                selectedNo: root.model.selected
                onTapped: employeeNo => root.model.selected = employeeNo
            }

            DEmpty {
                anchors.centerIn: parent
                width: parent.width - 40
                visible: rows.count === 0
                icon: "search"
                message: qsTr("Nobody matches.")
            }
        }
    }
}
