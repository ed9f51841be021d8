pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// The terminal's shifts as cards with their rules and head counts, and the actions on them.
Item {
    id: root

    property string title
    property string subtitle
    readonly property ShiftsPageModel model: shifts

    objectName: "shiftsPage"

    ShiftsPageModel {
        id: shifts
        objectName: "shiftsModel"
        controller: DesktopScope.controller
        onRemoved: (done, refusal) => Dialogs.showToast(root, done ? qsTr("Shift deleted") : refusal, !done)
    }

    function deleteShift(shiftId) {
        const plan = shifts.deletePlan(shiftId)
        if (plan.refused) {
            Dialogs.showToast(root, plan.refused, true)
            return
        }
        if (plan.count === 0) {
            Dialogs.confirm(root, plan.title, plan.text, qsTr("Delete")).then(ok => {
                if (ok)
                    shifts.remove(shiftId, "")
            })
            return
        }
        const dialog = deleteDialog.createObject(root, { plan: plan })
        dialog.answered.connect(target => {
            if (target !== "")
                shifts.remove(shiftId, target)
        })
        dialog.open()
    }

    Component {
        id: deleteDialog
        DeleteShiftDialog {}
    }

    DPage {
        anchors.fill: parent

        DPageHeader {
            title: qsTr("Shifts")
            subtitle: qsTr("Late, early leave, overtime and absence are measured against each person's shift")

            DButton {
                objectName: "assignPeople"
                kind: DButton.Kind.Soft
                text: qsTr("Assign people")
                icon: "people"
                enabled: shifts.hasPeople
                onClicked: ShiftFlows.bulkAssign(root, shifts.people(), "")
            }
            DButton {
                objectName: "newShift"
                text: qsTr("New shift")
                icon: "add"
                onClicked: ShiftFlows.editShift(root, "")
            }
        }

        AppCard {
            objectName: "peopleError"
            Layout.fillWidth: true
            visible: shifts.errorText !== ""
            implicitHeight: errorRow.implicitHeight + 2 * padding
            RowLayout {
                id: errorRow
                width: parent.width
                spacing: 12
                DIcon { name: "info"; size: 22; color: Pal.danger }
                Text {
                    Layout.fillWidth: true
                    text: qsTr("Could not load people, so head counts are missing.")
                    color: Pal.text
                    wrapMode: Text.Wrap
                    font.pixelSize: 14
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                }
                DButton {
                    kind: DButton.Kind.Soft
                    text: qsTr("Retry")
                    busy: shifts.loading
                    onClicked: shifts.retry()
                }
            }
        }

        DSpinner {
            Layout.alignment: Qt.AlignHCenter
            visible: !shifts.bookLoaded
            size: 32
            color: Pal.accent
        }

        DGrid {
            id: grid
            objectName: "shiftCards"
            Layout.fillWidth: true
            visible: shifts.bookLoaded
            minTileWidth: 330
            gap: 16

            Repeater {
                model: shifts.cards
                delegate: ShiftCard {
                    required property var modelData
                    width: grid.tileWidth
                    card: modelData
                    canAssign: shifts.hasPeople
                    onEditRequested: ShiftFlows.editShift(root, modelData.id)
                    onAssignRequested: ShiftFlows.bulkAssign(root, shifts.people(), modelData.id)
                    onDuplicateRequested: shifts.duplicate(modelData.id)
                    onMakeDefaultRequested: shifts.makeDefault(modelData.id)
                    onDeleteRequested: root.deleteShift(modelData.id)
                }
            }
        }
    }
}
