pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// The layout card and fingerprint enrolment share. The screen ends with `finished(count)` when
// something changed, and `finished(undefined)` otherwise; the back action (Escape) closes it
// only while nothing runs.
FocusScope {
    id: root

    required property EnrolmentModel model
    property string title
    property string icon
    property string waitingText
    property string helpText
    property string deleteTooltip
    // Further actions under the main button (the card screen's "Type the number").
    default property alias extraActions: extras.data

    signal finished(var result)

    function close() {
        if (root.model.mayClose())
            root.finished(root.model.result >= 0 ? root.model.result : undefined)
    }

    // Escape is ours: the screen closes only when nothing runs.
    readonly property bool handlesBack: true

    focus: true
    Keys.onEscapePressed: root.close()
    Keys.onBackPressed: root.close()

    Rectangle {
        anchors.fill: parent
        radius: 24
        color: Pal.card

        // Shown as a page over a form: nothing below may take the clicks.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: wheel => wheel.accepted = true
        }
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
                    objectName: "closeEnrolment"
                    icon: root.model.followOn ? "close" : "arrowBack"
                    tooltip: qsTr("Close")
                    accessibleName: qsTr("Close")
                    enabled: root.model.phase === EnrolmentModel.Idle
                    onClicked: root.close()
                }
                Text {
                    Layout.fillWidth: true
                    text: root.title
                    color: Pal.text
                    font.pixelSize: 19
                    font.weight: Font.Bold
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }

            IconTile {
                Layout.alignment: Qt.AlignHCenter
                icon: root.icon
                size: 96
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: root.model.personLine
                color: Pal.text
                font.pixelSize: 17
                font.weight: Font.DemiBold
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "countLine"
                Layout.alignment: Qt.AlignHCenter
                text: root.model.countText
                color: Pal.muted
                font.pixelSize: 13
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            DSpinner {
                Layout.alignment: Qt.AlignHCenter
                visible: root.model.loading
                size: 28
                color: Pal.accent
            }

            ColumnLayout {
                Layout.fillWidth: true
                visible: !root.model.loading
                spacing: 14

                Repeater {
                    model: root.model.tiles
                    delegate: AppCard {
                        id: tile
                        required property var modelData
                        required property int index
                        Layout.fillWidth: true
                        surface: Pal.soft
                        implicitHeight: tileRow.implicitHeight + 2 * padding
                        RowLayout {
                            id: tileRow
                            width: parent.width
                            // A text that may widen lets the column take the free width, which
                            // puts the delete button at the right edge.
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Text { Layout.fillWidth: true; text: tile.modelData.title; color: Pal.text; font.pixelSize: 14; font.weight: Font.DemiBold }
                                Text { Layout.fillWidth: true; text: tile.modelData.subtitle; color: Pal.muted; font.pixelSize: 12 }
                            }
                            SquareButton {
                                objectName: "deleteItem" + tile.index
                                icon: "delete"
                                iconColor: Pal.danger
                                tooltip: root.deleteTooltip
                                accessibleName: root.deleteTooltip + " " + (tile.index + 1)
                                enabled: root.model.phase === EnrolmentModel.Idle
                                onClicked: {
                                    const prompt = root.model.deletePrompt(tile.index)
                                    Dialogs.confirm(root, prompt.title, prompt.text, qsTr("Delete"))
                                        .then(ok => { if (ok) root.model.remove(tile.index) })
                                }
                            }
                        }
                    }
                }

                AppCard {
                    objectName: "banner"
                    Layout.fillWidth: true
                    readonly property string kind: root.model.phase === EnrolmentModel.Waiting ? "waiting"
                        : root.model.phase === EnrolmentModel.Saving ? "saving"
                        : root.model.notice !== "" ? "notice" : root.model.error !== "" ? "error" : ""
                    visible: opacity > 0
                    opacity: kind !== "" ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: 250 } }
                    surface: kind === "error" ? (Pal.dark ? "#3A1A1C" : "#FDE8E8") : Pal.soft
                    implicitHeight: bannerRow.implicitHeight + 2 * padding
                    RowLayout {
                        id: bannerRow
                        width: parent.width
                        spacing: 10
                        DSpinner {
                            visible: root.model.phase !== EnrolmentModel.Idle
                            size: 20
                            color: Pal.accent
                        }
                        DIcon {
                            visible: root.model.phase === EnrolmentModel.Idle
                            name: root.model.notice !== "" ? "check" : "info"
                            size: 20
                            color: root.model.notice !== "" ? Pal.success : Pal.danger
                        }
                        Text {
                            objectName: "bannerText"
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            text: root.model.phase === EnrolmentModel.Waiting ? root.waitingText
                                : root.model.phase === EnrolmentModel.Saving ? qsTr("Saving to the device…")
                                : root.model.notice !== "" ? root.model.notice : root.model.error
                            color: root.model.phase === EnrolmentModel.Idle && root.model.notice === "" ? Pal.danger : Pal.text
                            font.pixelSize: 13
                            Accessible.role: Accessible.AlertMessage
                            Accessible.name: text
                        }
                    }
                }

                InkButton {
                    objectName: "scanButton"
                    Layout.fillWidth: true
                    text: root.model.addText
                    busy: root.model.phase !== EnrolmentModel.Idle
                    enabled: root.model.canAdd
                    onClicked: root.model.scan()
                }

                ColumnLayout {
                    id: extras
                    Layout.fillWidth: true
                }

                Text {
                    objectName: "limitText"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: root.model.limitText
                    wrapMode: Text.Wrap
                    color: Pal.warning
                    font.pixelSize: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    Layout.fillWidth: true
                    text: root.helpText
                    wrapMode: Text.Wrap
                    color: Pal.muted
                    font.pixelSize: 12
                }
                DButton {
                    objectName: "doneButton"
                    Layout.alignment: Qt.AlignHCenter
                    visible: root.model.followOn
                    kind: DButton.Kind.Ghost
                    text: root.model.doneText
                    enabled: root.model.phase === EnrolmentModel.Idle
                    onClicked: root.close()
                }
            }
        }
    }
}
