pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// Puts the given people on a shift, optionally for a date range. Ends with `finished(true)` once
// stored; a refusal shows as an error toast and ends with false.
FocusScope {
    id: root

    property alias people: assigner.people
    property alias preselect: assigner.preselect
    readonly property bool handlesBack: true

    signal finished(var result)

    focus: true
    Keys.onEscapePressed: root.finished(false)
    Keys.onReturnPressed: if (assigner.canAssign) assigner.assign()

    AssignShiftModel {
        id: assigner
        objectName: "assignShift"
        controller: DesktopScope.controller
        onFinished: (stored, refusal) => {
            Dialogs.showToast(root.Window.contentItem ?? root, stored ? qsTr("Shift saved") : refusal, !stored)
            root.finished(stored)
        }
    }

    DatePickerPopup {
        id: datePicker
        firstYear: assigner.firstYear
        lastYear: assigner.lastYear
    }

    Rectangle { anchors.fill: parent; radius: 24; color: Pal.card }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 12

        Text {
            objectName: "assignTitle"
            text: assigner.title
            color: Pal.text
            font.pixelSize: 19
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        ListView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 4
            model: assigner.options
            delegate: QQC.RadioDelegate {
                id: option
                required property var modelData
                width: ListView.view.width
                checked: assigner.choice === modelData.id
                text: modelData.name
                Accessible.name: modelData.name + ", " + modelData.line
                onClicked: assigner.choice = modelData.id
                contentItem: ColumnLayout {
                    spacing: 1
                    Text { text: option.modelData.name; color: Pal.text; font.pixelSize: 14; font.weight: Font.DemiBold }
                    Text { text: option.modelData.line; color: Pal.muted; font.pixelSize: 12 }
                }
                background: Rectangle {
                    radius: 12
                    color: option.checked ? Pal.selected : "transparent"
                    DFocusRing { shown: option.visualFocus; controlRadius: 12 }
                }
            }
        }

        FormSwitchRow {
            objectName: "rangeSwitch"
            Layout.fillWidth: true
            icon: "event"
            title: qsTr("Only for a date range")
            text: qsTr("Back to the usual shift afterwards")
            checked: assigner.ranged
            onToggled: on => assigner.ranged = on
        }
        RowLayout {
            Layout.fillWidth: true
            visible: assigner.ranged
            spacing: 12
            // Equal halves whether or not a date is set: filling tiles share the width in
            // proportion to what they prefer.
            DateTile {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                objectName: "fromDate"
                label: qsTr("From")
                value: assigner.fromText
                onClicked: datePicker.pick(assigner.fromIso, (y, m, d) => assigner.pickDay(false, y, m, d),
                                           qsTr("Shift from"))
            }
            DateTile {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                objectName: "toDate"
                label: qsTr("To")
                value: assigner.toText
                onClicked: datePicker.pick(assigner.toIso, (y, m, d) => assigner.pickDay(true, y, m, d),
                                           qsTr("Shift until"))
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            DButton { kind: DButton.Kind.Ghost; text: qsTr("Cancel"); onClicked: root.finished(false) }
            DButton {
                objectName: "assignButton"
                text: qsTr("Assign")
                enabled: assigner.canAssign
                onClicked: assigner.assign()
            }
        }
    }
}
