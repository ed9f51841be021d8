pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Dialogs
import QtQuick.Layouts
import Vantiro

// Bringing people back from a backup file: choose it, see what it holds and what would change,
// confirm, watch it run, read what happened.
ColumnLayout {
    id: root
    objectName: "restorePanel"

    readonly property RestorePanelModel model: panelModel
    // Opening a file or writing to the terminal: the screen around stays open meanwhile.
    readonly property bool busy: panelModel.busy
    readonly property FileDialog fileDialog: openDialog

    spacing: 14

    RestorePanelModel {
        id: panelModel

        controller: DesktopScope.controller
    }

    FileDialog {
        id: openDialog

        title: qsTr("Choose backup file")
        fileMode: FileDialog.OpenFile
        currentFolder: panelModel.startFolder
        nameFilters: [qsTr("Vantiro backup (*.zip)")]
        onAccepted: panelModel.openFile(selectedFile)
    }

    function chooseFile() {
        openDialog.open()
    }

    function confirmRestore() {
        Dialogs.confirm(root, qsTr("Restore to this terminal?"), panelModel.confirmText,
                        qsTr("Restore"), false, panelModel.canConfirm)
            .then(ok => {
                if (ok)
                    panelModel.run()
            })
    }

    // ---- pick
    ColumnLayout {
        objectName: "pickView"
        Layout.fillWidth: true
        visible: panelModel.phase === RestorePanelModel.Pick
        spacing: 14

        Text {
            Layout.fillWidth: true
            text: qsTr("Bring people back from a Vantiro backup file. You will see what it contains and what would change before anything is written.")
            color: Pal.muted
            font.pixelSize: 14
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        AppCard {
            Layout.fillWidth: true

            ColumnLayout {
                width: parent.width
                spacing: 10
                Repeater {
                    model: [
                        { icon: "check", text: qsTr("Restored: users, face photos, fingerprints, cards, access rights and shifts.") },
                        { icon: "info", text: qsTr("Not restored: attendance. A terminal cannot take scans back, so that part of a backup is an archive.") }
                    ]
                    RowLayout {
                        id: point

                        required property var modelData

                        Layout.fillWidth: true
                        spacing: 10
                        DIcon {
                            Layout.alignment: Qt.AlignTop
                            name: point.modelData.icon
                            size: 20
                            color: Pal.accent
                        }
                        Text {
                            Layout.fillWidth: true
                            text: point.modelData.text
                            color: Pal.text
                            font.pixelSize: 14
                            wrapMode: Text.Wrap
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }
            }
        }
        GradientButton {
            objectName: "chooseFileButton"
            Layout.fillWidth: true
            text: qsTr("Choose backup file")
            icon: "upload"
            onClicked: root.chooseFile()
        }
    }

    // ---- opening
    QQC.BusyIndicator {
        objectName: "openingView"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 40
        visible: panelModel.phase === RestorePanelModel.Opening
        running: visible
    }

    // ---- preview
    ColumnLayout {
        objectName: "previewView"
        Layout.fillWidth: true
        visible: panelModel.phase === RestorePanelModel.Preview
        spacing: 14

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: panelModel.fileTitle
                color: Pal.text
                font.pixelSize: 16
                font.bold: true
                elide: Text.ElideMiddle
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                Layout.fillWidth: true
                visible: text !== ""
                text: panelModel.madeText
                color: Pal.muted
                font.pixelSize: 13
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        BackupFigures {
            objectName: "previewFigures"
            Layout.fillWidth: true
            rows: panelModel.previewRows
        }
        BackupNotice {
            objectName: "otherTerminalNotice"
            Layout.fillWidth: true
            visible: panelModel.otherTerminalNotice !== ""
            icon: "info"
            text: panelModel.otherTerminalNotice
        }
        SectionLabel {
            visible: panelModel.hasPeople
            label: qsTr("People already on the terminal")
        }
        BackupChoiceCard {
            objectName: "leaveChoice"
            Layout.fillWidth: true
            visible: panelModel.hasPeople
            title: qsTr("Leave them as they are")
            description: qsTr("Only add the people who are missing (safest).")
            selected: !panelModel.overwrite
            onChosen: panelModel.overwrite = false
        }
        BackupChoiceCard {
            objectName: "overwriteChoice"
            Layout.fillWidth: true
            visible: panelModel.hasPeople
            title: qsTr("Overwrite them with the backup")
            description: qsTr("Names, dates, photos and cards are replaced.")
            selected: panelModel.overwrite
            onChosen: panelModel.overwrite = true
        }
        Text {
            objectName: "noPeople"
            Layout.fillWidth: true
            visible: !panelModel.hasPeople
            text: qsTr("This backup has no users in it (it is attendance only), so there is nothing to restore to the terminal.")
            color: Pal.muted
            font.pixelSize: 14
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        SectionLabel {
            visible: panelModel.fileHasFaces || panelModel.fileHasFingerprints
                     || panelModel.fileHasCards || panelModel.fileHasShifts
            label: qsTr("Include")
        }
        BackupOptionSwitch {
            Layout.fillWidth: true
            visible: panelModel.fileHasFaces
            label: qsTr("Face photos")
            checked: panelModel.faces
            onToggled: on => panelModel.faces = on
        }
        BackupOptionSwitch {
            Layout.fillWidth: true
            visible: panelModel.fileHasFingerprints
            label: qsTr("Fingerprints")
            checked: panelModel.fingerprints
            onToggled: on => panelModel.fingerprints = on
        }
        BackupOptionSwitch {
            Layout.fillWidth: true
            visible: panelModel.fileHasCards
            label: qsTr("Cards")
            checked: panelModel.cards
            onToggled: on => panelModel.cards = on
        }
        BackupOptionSwitch {
            Layout.fillWidth: true
            visible: panelModel.fileHasShifts
            label: qsTr("Shifts (replaces the shifts in this app)")
            checked: panelModel.shifts
            onToggled: on => panelModel.shifts = on
        }
        GradientButton {
            objectName: "reviewButton"
            Layout.fillWidth: true
            Layout.topMargin: 4
            text: qsTr("Review and restore")
            icon: "upload"
            enabled: panelModel.canReview
            onClicked: root.confirmRestore()
        }
        SoftButton {
            objectName: "anotherFileButton"
            Layout.fillWidth: true
            text: qsTr("Choose another file")
            icon: "search"
            onClicked: root.chooseFile()
        }
    }

    // ---- running
    BackupProgressCard {
        objectName: "restoreRunningView"
        Layout.fillWidth: true
        visible: panelModel.phase === RestorePanelModel.Running
        progress: panelModel.progress
        stopText: qsTr("Stop restoring")
        onStopRequested: panelModel.cancel()
    }

    // ---- done
    ColumnLayout {
        objectName: "restoreDoneView"
        Layout.fillWidth: true
        visible: panelModel.phase === RestorePanelModel.Done
        spacing: 14

        BackupOutcome {
            Layout.fillWidth: true
            title: panelModel.doneTitle
            warned: panelModel.warnings.length > 0
        }
        BackupFigures {
            objectName: "resultFigures"
            Layout.fillWidth: true
            rows: panelModel.resultRows
        }
        BackupNotice {
            Layout.fillWidth: true
            visible: panelModel.warnings.length > 0
            title: qsTr("Check these")
            lines: panelModel.warnings
        }
        GradientButton {
            objectName: "restoreAnotherButton"
            Layout.fillWidth: true
            text: qsTr("Restore another file")
            icon: "upload"
            onClicked: panelModel.pickAgain()
        }
    }

    // ---- failed
    ColumnLayout {
        objectName: "restoreFailedView"
        Layout.fillWidth: true
        visible: panelModel.phase === RestorePanelModel.Failed
        spacing: 14

        BackupNotice {
            objectName: "restoreError"
            Layout.fillWidth: true
            tone: Pal.danger
            icon: "warning"
            text: panelModel.errorText
        }
        Text {
            objectName: "partlyRestoredNote"
            Layout.fillWidth: true
            visible: panelModel.partlyRestoredNote
            text: panelModel.rerunText
            color: Pal.muted
            font.pixelSize: 14
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        GradientButton {
            objectName: "chooseAFileButton"
            Layout.fillWidth: true
            text: qsTr("Choose a file")
            icon: "upload"
            onClicked: panelModel.pickAgain()
        }
    }
}
