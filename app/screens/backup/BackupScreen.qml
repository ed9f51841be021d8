pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// "Backup and restore" for the connected terminal: back it up into one file in Downloads, or
// bring people back from such a file. Neither job can be closed away while it runs.
Rectangle {
    id: root

    // The dialog that shows the screen is named by it.
    readonly property string title: qsTr("Backup and restore")

    readonly property BackupScreenModel model: screenModel
    // The dialog around the screen honours this: no Escape, no click outside, while busy.
    readonly property bool closable: !screenModel.busy

    signal finished(var result)

    color: Pal.card
    radius: 28
    implicitWidth: 540
    implicitHeight: 800

    BackupScreenModel {
        id: screenModel

        controller: DesktopScope.controller
    }

    Binding {
        target: screenModel
        property: "restoreBusy"
        value: restorePanel.busy
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 18

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            Text {
                Layout.fillWidth: true
                text: root.title
                color: Pal.text
                font.pixelSize: 22
                font.weight: Font.ExtraBold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            SquareButton {
                objectName: "closeButton"
                icon: "close"
                accessibleName: qsTr("Close")
                enabled: root.closable
                onClicked: root.finished(undefined)
            }
        }

        PillToggle {
            objectName: "modeSwitch"
            Layout.fillWidth: true
            visible: screenModel.modeSwitchShown
            labels: [qsTr("Back up"), qsTr("Restore")]
            current: screenModel.mode
            onSelected: index => screenModel.mode = index
        }

        Flickable {
            id: scroller

            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: body.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            QQC.ScrollBar.vertical: QQC.ScrollBar {}

            Item {
                id: body

                width: scroller.width
                implicitHeight: screenModel.mode === 0 ? backupViews.implicitHeight
                                                        : restorePanel.implicitHeight

                ColumnLayout {
                    id: backupViews

                    width: parent.width
                    visible: screenModel.mode === 0
                    spacing: 16

                    // ---- choose
                    ColumnLayout {
                        objectName: "chooseView"
                        Layout.fillWidth: true
                        visible: screenModel.phase === BackupScreenModel.Choose
                        spacing: 14

                        Text {
                            Layout.fillWidth: true
                            text: qsTr("Save a copy of this device's data in one file. Nothing on the terminal is changed.")
                            color: Pal.muted
                            font.pixelSize: 14
                            wrapMode: Text.Wrap
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Repeater {
                            model: screenModel.scopes

                            BackupChoiceCard {
                                required property var modelData
                                required property int index

                                objectName: "scope" + index
                                Layout.fillWidth: true
                                title: modelData.title
                                description: modelData.description
                                selected: screenModel.scope === index
                                onChosen: screenModel.scope = index
                            }
                        }
                        SectionLabel {
                            Layout.topMargin: 4
                            visible: screenModel.scope !== 0
                            label: qsTr("Attendance period")
                        }
                        Flow {
                            Layout.fillWidth: true
                            visible: screenModel.scope !== 0
                            spacing: 8

                            Repeater {
                                model: screenModel.periods

                                ChoicePill {
                                    required property string modelData
                                    required property int index

                                    objectName: "period" + index
                                    text: modelData
                                    selected: screenModel.period === index
                                    onClicked: screenModel.period = index
                                }
                            }
                        }
                        Text {
                            Layout.fillWidth: true
                            visible: screenModel.scope !== 0 && screenModel.period === 3
                            text: qsTr("A long history can take several minutes to read.")
                            color: Pal.muted
                            font.pixelSize: 13
                            wrapMode: Text.Wrap
                        }
                        BackupOptionSwitch {
                            objectName: "fingerprintsSwitch"
                            Layout.fillWidth: true
                            Layout.topMargin: 4
                            visible: screenModel.scope !== 1
                            label: qsTr("Include fingerprints")
                            detail: qsTr("Biometric data. Needs a terminal that lets the app read it.")
                            checked: screenModel.fingerprintsIncluded
                            onToggled: on => screenModel.fingerprintsIncluded = on
                        }
                        Text {
                            Layout.fillWidth: true
                            visible: screenModel.scope !== 1
                            text: qsTr("Reading face photos takes about a second per person, so a big user list can take a few minutes.")
                            color: Pal.muted
                            font.pixelSize: 13
                            wrapMode: Text.Wrap
                        }
                        BackupNotice {
                            Layout.fillWidth: true
                            icon: "shield"
                            text: screenModel.privacyNotice
                        }
                        GradientButton {
                            objectName: "startButton"
                            Layout.fillWidth: true
                            text: qsTr("Start backup")
                            icon: "cloudDownload"
                            onClicked: screenModel.start()
                        }
                    }

                    // ---- running
                    BackupProgressCard {
                        objectName: "runningView"
                        Layout.fillWidth: true
                        visible: screenModel.phase === BackupScreenModel.Running
                        progress: screenModel.progress
                        stopText: qsTr("Cancel backup")
                        onStopRequested: screenModel.cancel()
                    }

                    // ---- done
                    ColumnLayout {
                        objectName: "doneView"
                        Layout.fillWidth: true
                        visible: screenModel.phase === BackupScreenModel.Done
                        spacing: 14

                        BackupOutcome {
                            Layout.fillWidth: true
                            title: screenModel.doneTitle
                            warned: screenModel.warnings.length > 0
                        }
                        BackupFigures {
                            Layout.fillWidth: true
                            rows: screenModel.figures
                        }
                        BackupNotice {
                            Layout.fillWidth: true
                            visible: screenModel.warnings.length > 0
                            title: qsTr("Not everything could be saved")
                            lines: screenModel.warnings
                        }
                        TextEdit {
                            objectName: "savedPath"
                            Layout.fillWidth: true
                            visible: screenModel.savedPath !== ""
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            text: qsTr("Saved to ") + screenModel.savedPath
                            color: Pal.text
                            selectionColor: Pal.accent
                            font.pixelSize: 14
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Text {
                            objectName: "saveError"
                            Layout.fillWidth: true
                            visible: screenModel.saveError !== ""
                            text: screenModel.saveError
                            color: Pal.danger
                            font.pixelSize: 14
                            wrapMode: Text.Wrap
                            Accessible.role: Accessible.AlertMessage
                            Accessible.name: text
                        }
                        GradientButton {
                            objectName: "saveButton"
                            Layout.fillWidth: true
                            text: screenModel.savedPath !== "" ? qsTr("Save again") : qsTr("Save backup")
                            icon: "download"
                            busy: screenModel.saving
                            enabled: !screenModel.saving
                            onClicked: screenModel.save()
                        }
                        SoftButton {
                            objectName: "againButton"
                            Layout.fillWidth: true
                            text: qsTr("Back up again")
                            icon: "refresh"
                            onClicked: screenModel.chooseAgain()
                        }
                    }

                    // ---- failed
                    ColumnLayout {
                        objectName: "failedView"
                        Layout.fillWidth: true
                        visible: screenModel.phase === BackupScreenModel.Failed
                        spacing: 14

                        BackupNotice {
                            Layout.fillWidth: true
                            tone: Pal.danger
                            icon: "wifiOff"
                            text: screenModel.failedText
                        }
                        Text {
                            Layout.fillWidth: true
                            text: qsTr("Nothing was saved and nothing on the terminal was changed.")
                            color: Pal.muted
                            font.pixelSize: 14
                            wrapMode: Text.Wrap
                        }
                        GradientButton {
                            objectName: "tryAgainButton"
                            Layout.fillWidth: true
                            visible: screenModel.canTryAgain
                            text: qsTr("Try again")
                            icon: "refresh"
                            onClicked: screenModel.start()
                        }
                        SoftButton {
                            objectName: "changeOptionsButton"
                            Layout.fillWidth: true
                            text: qsTr("Change options")
                            icon: "tune"
                            onClicked: screenModel.chooseAgain()
                        }
                    }
                }

                RestorePanel {
                    id: restorePanel

                    width: parent.width
                    visible: screenModel.mode === 1
                }
            }
        }
    }
}
