pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// Chooses the people of a bulk assignment. Ends with the chosen employee numbers, in the order
// they were chosen, or with undefined when cancelled.
FocusScope {
    id: root

    // The people as a page hands them over (an opaque list of records).
    property var people
    readonly property bool handlesBack: true

    signal finished(var result)

    focus: true
    Keys.onEscapePressed: root.finished(undefined)
    onPeopleChanged: picker.takePeople(people)

    PeoplePickerModel {
        id: picker
        objectName: "peoplePicker"
        controller: DesktopScope.controller
    }

    Rectangle { anchors.fill: parent; radius: 24; color: Pal.card }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 10

        Text {
            text: qsTr("Assign shift to…")
            color: Pal.text
            font.pixelSize: 19
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        DSearch {
            Layout.fillWidth: true
            hint: qsTr("Search name or ID")
            onEdited: value => picker.query = value
            focus: true
        }
        RowLayout {
            DButton { kind: DButton.Kind.Soft; compact: true; text: qsTr("Select shown"); onClicked: picker.selectShown() }
            DButton { kind: DButton.Kind.Ghost; compact: true; text: qsTr("Clear"); onClicked: picker.clear() }
        }
        ListView {
            id: list
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: picker.rows
            delegate: QQC.CheckDelegate {
                id: row
                required property var modelData
                objectName: "pick-" + modelData.employeeNo
                width: list.width
                checked: modelData.selected
                // Without a text the style centres the check box over the row.
                text: modelData.name
                Accessible.name: modelData.name + ", " + modelData.line
                onClicked: picker.toggle(modelData.employeeNo)
                contentItem: ColumnLayout {
                    spacing: 1
                    Text { text: row.modelData.name; color: Pal.text; font.pixelSize: 14; font.weight: Font.DemiBold }
                    Text { text: row.modelData.line; color: Pal.muted; font.pixelSize: 12 }
                }
            }
            DEmpty {
                anchors.centerIn: parent
                width: parent.width - 40
                visible: list.count === 0
                icon: "search"
                message: qsTr("No one found.")
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            DButton { kind: DButton.Kind.Ghost; text: qsTr("Cancel"); onClicked: root.finished(undefined) }
            DButton {
                objectName: "continueButton"
                text: picker.continueText
                enabled: picker.selectedCount > 0
                onClicked: root.finished(picker.selected())
            }
        }
    }
}
