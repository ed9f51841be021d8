import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// The selected person: header card with pills and "Edit user", then the Profile or the
// Attendance tab.
Item {
    id: root

    required property UsersPageModel model
    property bool showBack: false
    readonly property var detail: model.detail

    signal editRequested()
    signal fingerprintsRequested()
    signal cardsRequested()
    signal changeShiftRequested()

    Flickable {
        id: scroller
        objectName: "detailScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        QQC.ScrollBar.vertical: QQC.ScrollBar {}

        ColumnLayout {
            id: column
            width: scroller.width
            spacing: 16

            DButton {
                objectName: "backToList"
                visible: root.showBack
                kind: DButton.Kind.Soft
                compact: true
                icon: "arrowBack"
                text: qsTr("Back to list")
                onClicked: root.model.selected = ""
            }

            DGlass {
                objectName: "detailHeader"
                Layout.fillWidth: true
                implicitHeight: headerRow.implicitHeight + 2 * padding

                RowLayout {
                    id: headerRow
                    width: parent.width
                    spacing: 18

                    FaceAvatar {
                        person: root.detail.person ?? ({})
                        radius: 46
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        Text {
                            objectName: "detailName"
                            Layout.fillWidth: true
                            text: root.detail.name ?? ""
                            color: Pal.text
                            font.pixelSize: 24
                            font.weight: Font.Bold
                            elide: Text.ElideRight
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        Text {
                            text: root.detail.idLine ?? ""
                            color: Pal.muted
                            font.pixelSize: 13
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 8
                            Repeater {
                                model: [root.detail.statusPill, root.detail.facePill, root.detail.fingerPill]
                                delegate: StatusPill {
                                    required property var modelData
                                    text: modelData?.text ?? ""
                                    icon: modelData?.icon ?? ""
                                    foreground: Pal.tones[modelData?.tone ?? Pal.Muted]
                                    background: Qt.rgba(foreground.r, foreground.g, foreground.b, 0.14)
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                            }
                        }
                    }
                    DButton {
                        objectName: "editUser"
                        Layout.alignment: Qt.AlignTop
                        text: qsTr("Edit user")
                        icon: "edit"
                        onClicked: root.editRequested()
                    }
                }
            }

            DSegmented {
                objectName: "detailTabs"
                labels: [qsTr("Profile"), qsTr("Attendance")]
                current: root.model.detailTab
                onSelected: index => root.model.detailTab = index
            }

            UserProfileTab {
                visible: root.model.detailTab === 0
                Layout.fillWidth: true
                detail: root.detail
                onFingerprintsRequested: root.fingerprintsRequested()
                onCardsRequested: root.cardsRequested()
                onUpdatePhotoRequested: root.editRequested()
                onChangeShiftRequested: root.changeShiftRequested()
            }

            // Made when the tab is first shown: the panel reads the terminal's events.
            Loader {
                objectName: "attendanceTab"
                active: root.model.detailTab === 1
                visible: active
                Layout.fillWidth: true
                Layout.preferredHeight: item ? Math.max(item.implicitHeight, 420) : 0
                sourceComponent: UserAttendancePanel {
                    employeeNo: root.detail.employeeNo ?? ""
                    personName: root.detail.rawName ?? ""
                    accessStart: root.detail.accessStart
                }
            }
        }
    }
}
