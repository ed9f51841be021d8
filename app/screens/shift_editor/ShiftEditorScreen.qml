pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// Creates or edits one shift; ends with `finished(true)` once saved, `finished(false)` when
// closed.
FocusScope {
    id: root

    // The dialog that shows the screen is named by it.
    readonly property string title: editor.title

    property alias shiftId: editor.shiftId
    readonly property bool handlesBack: true

    signal finished(var result)

    focus: true
    Keys.onEscapePressed: {
        if (!editor.saving)
            Dialogs.leaveAsking(root, editor.hasUnsavedChanges, () => root.finished(false))
    }

    ShiftEditorModel {
        id: editor
        objectName: "shiftEditor"
        controller: DesktopScope.controller
        onFinished: saved => root.finished(saved)
    }

    TimePickerPopup { id: timePicker }

    Rectangle { anchors.fill: parent; radius: 24; color: Pal.card }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        QQC.ScrollBar.vertical: QQC.ScrollBar {}

        ColumnLayout {
            id: column
            x: 24
            y: 24
            width: scroller.width - 48
            spacing: 14

            RowLayout {
                SquareButton {
                    icon: "close"
                    accessibleName: qsTr("Close")
                    tooltip: qsTr("Close")
                    enabled: !editor.saving
                    onClicked: root.finished(false)
                }
                Text {
                    Layout.fillWidth: true
                    text: editor.title
                    color: Pal.text
                    font.pixelSize: 19
                    font.weight: Font.Bold
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }

            InputField {
                objectName: "shiftName"
                Layout.fillWidth: true
                label: qsTr("Name")
                hint: qsTr("e.g. Night shift")
                text: editor.name
                onEdited: value => editor.name = value
                Component.onCompleted: {
                    field.accepted.connect(editor.save)
                    field.focus = true
                }
            }

            FieldLabel { label: qsTr("Colour") }
            Row {
                spacing: 10
                Repeater {
                    model: editor.palette
                    delegate: QQC.AbstractButton {
                        id: swatch
                        required property string modelData
                        objectName: "swatch-" + modelData
                        readonly property bool chosen: editor.color === modelData
                        width: 34
                        height: 34
                        readonly property int accessibleRole: Accessible.RadioButton
                        Accessible.name: qsTr("Colour %1").arg(modelData)
                        checked: chosen
                        onClicked: editor.color = modelData
                        Keys.onReturnPressed: clicked()
                        background: Rectangle {
                            radius: 17
                            color: swatch.modelData
                            border.width: swatch.chosen ? 3 : 0
                            border.color: Pal.card
                            DFocusRing { shown: swatch.visualFocus || swatch.chosen; controlRadius: 17 }
                        }
                        // The icon keeps its own size; the button would stretch it from the corner.
                        contentItem: Item {
                            DIcon { objectName: "chosenMark"; anchors.centerIn: parent; visible: swatch.chosen; name: "check"; size: 16; color: "white" }
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Repeater {
                    model: [{ label: qsTr("Starts"), text: editor.startText, end: false },
                            { label: qsTr("Ends"), text: editor.endText, end: true }]
                    delegate: DateTile {
                        required property var modelData
                        objectName: modelData.end ? "endTile" : "startTile"
                        Layout.fillWidth: true
                        label: modelData.label
                        value: modelData.text
                        onClicked: {
                            const isEnd = modelData.end
                            timePicker.pick(isEnd ? editor.end : editor.start,
                                            minutes => isEnd ? editor.end = minutes : editor.start = minutes,
                                            isEnd ? qsTr("End time") : qsTr("Start time"))
                        }
                    }
                }
            }
            Text {
                objectName: "overnightNote"
                Layout.fillWidth: true
                visible: editor.overnight
                wrapMode: Text.Wrap
                text: qsTr("Overnight shift: it ends the next day. Scans after midnight count for the day the shift started.")
                color: Pal.muted
                font.pixelSize: 12
            }

            StepperRow {
                title: qsTr("Late grace")
                line: editor.lateLine
                value: editor.late
                step: 5
                maximum: 180
                onChanged: value => editor.late = value
            }
            FormSwitchRow {
                objectName: "trackEarly"
                Layout.fillWidth: true
                icon: "schedule"
                title: qsTr("Track early leaving")
                text: editor.earlyLine
                checked: editor.trackEarly
                onToggled: on => editor.trackEarly = on
            }
            StepperRow {
                visible: editor.trackEarly
                title: qsTr("Early-leave grace")
                line: qsTr("Minutes before the end that are still fine")
                value: editor.early
                step: 5
                maximum: 180
                onChanged: value => editor.early = value
            }
            StepperRow {
                title: qsTr("Unpaid break")
                line: qsTr("Taken off the worked time")
                value: editor.breakMinutes
                step: 15
                maximum: 240
                onChanged: value => editor.breakMinutes = value
            }

            FieldLabel { label: qsTr("Days the shift starts") }
            Flow {
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: [qsTr("Mon"), qsTr("Tue"), qsTr("Wed"), qsTr("Thu"), qsTr("Fri"), qsTr("Sat"), qsTr("Sun")]
                    delegate: DChip {
                        required property string modelData
                        required property int index
                        text: modelData
                        selected: editor.days[index] === true
                        onClicked: editor.toggleDay(index + 1)
                    }
                }
            }
            Text {
                text: qsTr("Absence is only counted on these days.")
                color: Pal.muted
                font.pixelSize: 12
            }

            FormSwitchRow {
                objectName: "makeDefault"
                Layout.fillWidth: true
                icon: "people"
                title: qsTr("Default shift")
                text: editor.defaultLine
                checked: editor.makeDefault
                switchEnabled: !editor.isDefault
                onToggled: on => editor.makeDefault = on
            }

            Text {
                objectName: "editorError"
                Layout.fillWidth: true
                visible: editor.error !== ""
                text: editor.error
                wrapMode: Text.Wrap
                color: Pal.danger
                font.pixelSize: 13
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
            InkButton {
                objectName: "saveShift"
                Layout.fillWidth: true
                icon: "check"
                text: editor.editing ? qsTr("Save shift") : qsTr("Create shift")
                busy: editor.saving
                enabled: !editor.saving
                onClicked: editor.save()
            }
            Text {
                Layout.fillWidth: true
                visible: editor.editing
                wrapMode: Text.Wrap
                text: qsTr("Changes apply to the whole history shown in reports, not only to new scans.")
                color: Pal.muted
                font.pixelSize: 12
            }
        }
    }
}
