import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Dialogs as QD
import QtQuick.Layouts
import Vantiro

// Registers a new person or edits one. Emits `finished` with true after a save or delete, and
// with whether anything changed when closed otherwise.
FocusScope {
    id: root

    // The dialog that shows the screen is named by it.
    readonly property string title: form.title

    property var record: undefined
    property string proposedId

    signal finished(var result)

    // Escape is ours: the screen closes only when nothing runs, and asks before it drops input.
    readonly property bool handlesBack: true

    focus: true
    Keys.onEscapePressed: {
        if (!form.saving)
            Dialogs.leaveAsking(root, form.hasUnsavedChanges, () => root.finished(form.changedSomething))
    }

    UserFormModel {
        id: form
        objectName: "userForm"
        controller: DesktopScope.controller
        record: root.record
        proposedId: root.proposedId
        onFinished: saved => root.finished(saved)
        onEnrolmentRequested: kind => root.openEnrolment(kind, true)
    }

    // Enrolment shows as a page over the form.
    function openEnrolment(kind, followOn) {
        const screen = kind === UserFormModel.Fingerprints ? fingerprintScreen : cardScreen
        const page = screen.createObject(root, {
            employeeNo: form.employeeNo.trim(),
            name: form.name.trim(),
            knownCount: form.fingerprintCount,
            followOn: followOn
        })
        page.finished.connect(count => {
            page.destroy()
            const value = count === undefined ? -1 : count
            if (kind === UserFormModel.Fingerprints)
                form.fingerprintsClosed(value)
            else
                form.cardsClosed(value)
            if (followOn)
                form.enrolmentClosed()
        })
    }

    Component {
        id: fingerprintScreen
        FingerprintEnrolmentScreen { anchors.fill: parent; z: 10 }
    }
    Component {
        id: cardScreen
        CardEnrolmentScreen { anchors.fill: parent; z: 10 }
    }

    QD.FileDialog {
        id: photoDialog
        title: qsTr("Choose a face photo")
        nameFilters: [qsTr("Images (*.jpg *.jpeg *.png *.bmp *.webp *.heic)")]
        onAccepted: form.usePhoto(selectedFile)
    }

    DatePickerPopup {
        id: datePicker
        firstYear: 2000
        lastYear: 2037
    }

    Rectangle {
        anchors.fill: parent
        radius: 24
        color: Pal.card
    }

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
                Layout.fillWidth: true
                SquareButton {
                    objectName: "closeForm"
                    icon: "close"
                    tooltip: qsTr("Close")
                    accessibleName: qsTr("Close")
                    enabled: !form.saving
                    onClicked: root.finished(form.changedSomething)
                }
                Text {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: form.title
                    color: Pal.text
                    font.pixelSize: 19
                    font.weight: Font.Bold
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                SquareButton {
                    objectName: "deleteUser"
                    opacity: form.existing ? 1 : 0
                    icon: "delete"
                    iconColor: Pal.danger
                    tooltip: qsTr("Delete user")
                    accessibleName: qsTr("Delete user")
                    enabled: form.existing && !form.saving
                    onClicked: Dialogs.confirm(root, qsTr("Delete user?"), form.deleteText, qsTr("Delete"))
                        .then(ok => { if (ok) form.remove() })
                }
            }

            // The photo tile: tapping it picks a picture.
            QQC.AbstractButton {
                id: photoTile
                objectName: "photoTile"
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 164
                implicitHeight: 164
                enabled: !form.saving
                Accessible.role: Accessible.Button
                Accessible.name: form.photoSource === "" ? qsTr("Add photo") : qsTr("Change photo")
                onClicked: photoDialog.open()
                Keys.onReturnPressed: photoDialog.open()

                background: Item {
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: 6
                        radius: 32
                        color: Pal.soft
                        visible: form.photoSource === ""
                    }
                    DDashedRect {
                        anchors.fill: parent
                        visible: form.photoSource === ""
                    }
                    Column {
                        anchors.centerIn: parent
                        visible: form.photoSource === ""
                        spacing: 6
                        DIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "camera"; size: 30; color: Pal.muted }
                        Text { text: qsTr("ADD PHOTO"); color: Pal.muted; font.pixelSize: 12; font.weight: Font.Bold }
                    }
                    Image {
                        objectName: "photo"
                        anchors.fill: parent
                        visible: form.photoSource !== ""
                        source: form.photoSource
                        fillMode: Image.PreserveAspectCrop
                        layer.enabled: false
                    }
                    Rectangle {
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        width: 36
                        height: 36
                        radius: 18
                        color: Pal.brand
                        DIcon {
                            anchors.centerIn: parent
                            name: form.photoSource === "" ? "add" : "edit"
                            size: 18
                            color: "white"
                        }
                    }
                    DFocusRing { shown: photoTile.visualFocus; controlRadius: 36 }
                }
            }

            // At the tile, where the eye is after choosing a picture; an alert, so it is read out.
            Text {
                objectName: "photoError"
                Layout.fillWidth: true
                visible: form.photoError !== ""
                horizontalAlignment: Text.AlignHCenter
                text: form.photoError
                wrapMode: Text.Wrap
                color: Pal.danger
                font.pixelSize: 13
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }

            Text {
                Layout.alignment: Qt.AlignHCenter
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("ENSURE FACE IS CLEARLY VISIBLE\nWITH NEUTRAL LIGHTING")
                color: Pal.muted
                font.pixelSize: 11
                font.weight: Font.Bold
            }

            InputField {
                objectName: "nameField"
                Layout.fillWidth: true
                label: qsTr("Full name")
                hint: qsTr("e.g. Mara Quill")
                icon: "person"
                text: form.name
                error: form.nameError !== ""
                helper: form.nameError
                onEdited: value => form.name = value
                // Enter in a field submits the form.
                Component.onCompleted: {
                    field.accepted.connect(form.save)
                    field.focus = true
                }
            }

            InputField {
                objectName: "idField"
                Layout.fillWidth: true
                label: qsTr("Identity ID")
                hint: qsTr("e.g. 88291")
                icon: "info"
                text: form.employeeNo
                enabled: !form.editMode
                error: form.idError !== ""
                helper: form.idError !== "" ? form.idError : form.editMode ? qsTr("The ID cannot be changed") : ""
                onEdited: value => form.employeeNo = value
                Component.onCompleted: {
                    field.accepted.connect(form.save)
                    field.inputMethodHints = Qt.ImhNoPredictiveText
                }
            }

            FieldLabel { label: qsTr("Access level") }
            InkSegmented {
                objectName: "levelChoice"
                Layout.fillWidth: true
                labels: [qsTr("Normal"), qsTr("Visitor"), qsTr("Admin")]
                current: form.level
                onSelected: index => form.level = index
            }
            Text {
                objectName: "levelNote"
                Layout.fillWidth: true
                visible: text !== ""
                text: form.levelNote
                wrapMode: Text.Wrap
                color: Pal.muted
                font.pixelSize: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            FieldLabel { label: qsTr("Gender") }
            InkSegmented {
                objectName: "genderChoice"
                Layout.fillWidth: true
                labels: [qsTr("Unknown"), qsTr("Male"), qsTr("Female")]
                current: form.gender
                onSelected: index => form.gender = index
            }

            FieldLabel { label: qsTr("Shift") }
            ShiftPickerField {
                objectName: "shiftField"
                Layout.fillWidth: true
                shiftId: form.shiftChoice
                onChosen: id => form.chooseShift(id)
            }

            AppCard {
                Layout.fillWidth: true
                implicitHeight: expiry.implicitHeight + 2 * padding
                surface: Pal.soft

                ColumnLayout {
                    id: expiry
                    width: parent.width
                    spacing: 12
                    FormSwitchRow {
                        objectName: "limitedSwitch"
                        Layout.fillWidth: true
                        icon: "event"
                        title: qsTr("Expiration date")
                        text: qsTr("Set temporary access")
                        checked: form.limited
                        onToggled: on => form.limited = on
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        visible: form.limited
                        spacing: 12
                        DateTile {
                            objectName: "validFrom"
                            Layout.fillWidth: true
                            label: qsTr("Valid from")
                            value: form.validFromText
                            onClicked: datePicker.pick(form.validFromIso, (y, m, d) => form.pickDay(false, y, m, d), label)
                        }
                        DateTile {
                            objectName: "validUntil"
                            Layout.fillWidth: true
                            label: qsTr("Valid until")
                            value: form.validUntilText
                            onClicked: datePicker.pick(form.validUntilIso, (y, m, d) => form.pickDay(true, y, m, d), label)
                        }
                    }
                }
            }

            AppCard {
                Layout.fillWidth: true
                implicitHeight: fingerRow.implicitHeight + 2 * padding
                surface: Pal.soft
                FormSwitchRow {
                    id: fingerRow
                    objectName: "fingerprintCard"
                    width: parent.width
                    icon: "fingerprint"
                    title: form.editMode ? qsTr("Fingerprints") : qsTr("Add fingerprint")
                    text: form.fingerprintText
                    switchVisible: !form.editMode
                    checked: form.addFingerprint
                    switchEnabled: !form.saving
                    onToggled: on => form.addFingerprint = on
                    actionText: form.editMode ? form.fingerprintAction : ""
                    actionEnabled: !form.saving
                    onAction: root.openEnrolment(UserFormModel.Fingerprints, false)
                }
            }

            AppCard {
                Layout.fillWidth: true
                implicitHeight: cardRow.implicitHeight + 2 * padding
                surface: Pal.soft
                FormSwitchRow {
                    id: cardRow
                    objectName: "cardCard"
                    width: parent.width
                    icon: "contactless"
                    title: form.editMode ? qsTr("Cards") : qsTr("Add card")
                    text: form.cardText
                    switchVisible: !form.editMode
                    checked: form.addCard
                    switchEnabled: !form.saving
                    onToggled: on => form.addCard = on
                    actionText: form.editMode ? form.cardAction : ""
                    actionEnabled: !form.saving
                    onAction: root.openEnrolment(UserFormModel.Cards, false)
                }
            }

            AppCard {
                objectName: "errorCard"
                Layout.fillWidth: true
                visible: form.error !== ""
                surface: Pal.dark ? "#3A1A1C" : "#FDE8E8"
                implicitHeight: errorRow.implicitHeight + 2 * padding
                RowLayout {
                    id: errorRow
                    width: parent.width
                    spacing: 10
                    DIcon { name: "info"; size: 20; color: Pal.danger; Layout.alignment: Qt.AlignTop }
                    Text {
                        objectName: "errorText"
                        Layout.fillWidth: true
                        text: form.error
                        wrapMode: Text.Wrap
                        color: Pal.danger
                        font.pixelSize: 13
                        Accessible.role: Accessible.AlertMessage
                        Accessible.name: text
                    }
                }
            }

            InkButton {
                objectName: "saveButton"
                Layout.fillWidth: true
                text: form.saveText
                busy: form.saving
                enabled: !form.saving
                onClicked: form.save()
            }
            DButton {
                objectName: "cancelButton"
                Layout.alignment: Qt.AlignHCenter
                kind: DButton.Kind.Ghost
                text: qsTr("CANCEL AND DISCARD")
                enabled: !form.saving
                onClicked: root.finished(form.changedSomething)
            }
        }
    }
}
