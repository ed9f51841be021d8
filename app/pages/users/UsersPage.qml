import QtQuick
import QtQuick.Layouts
import Vantiro

// Page 1 of a connected terminal: its people, narrowed by search and chips, beside the profile
// of the one selected. Below 900 wide the list and the profile take turns.
Item {
    id: root

    property string title
    property string subtitle
    readonly property bool wide: width >= 900
    readonly property UsersPageModel model: users

    objectName: "usersPage"

    UsersPageModel {
        id: users
        objectName: "usersModel"
        controller: DesktopScope.controller
    }

    function openForm(employeeNo) {
        const record = employeeNo === "" ? undefined : users.personRecord(employeeNo)
        Dialogs.showScreenDialog(root, userForm, {
            record: record,
            proposedId: users.nextId
        }, 540, 800).then(saved => {
            if (saved)
                users.load()
        })
    }

    function openFingerprints(detail) {
        Dialogs.showScreenDialog(root, fingerprintScreen, {
            employeeNo: detail.employeeNo,
            name: detail.rawName,
            knownCount: detail.numOfFP,
            followOn: false
        }, 500, 760).then(count => {
            if (count !== undefined)
                users.load()
        })
    }

    function openCards(detail) {
        Dialogs.showScreenDialog(root, cardScreen, {
            employeeNo: detail.employeeNo,
            name: detail.rawName,
            followOn: false
        }, 500, 760).then(count => {
            if (count !== undefined)
                users.reloadCards()
        })
    }

    Component {
        id: userForm
        UserFormScreen {}
    }
    Component {
        id: fingerprintScreen
        FingerprintEnrolmentScreen {}
    }
    Component {
        id: cardScreen
        CardEnrolmentScreen {}
    }

    // A first load that failed replaces the whole page; a failed reload keeps the list.
    Item {
        anchors.fill: parent
        visible: !users.loaded && users.errorText !== "" && !users.loading

        AppCard {
            anchors.centerIn: parent
            width: Math.min(520, parent.width - 40)
            padding: 24

            ErrorView {
                objectName: "loadError"
                width: parent.width
                embedded: true
                model: users
            }
        }
    }

    DPage {
        anchors.fill: parent
        scrollable: false
        visible: users.loaded || users.errorText === "" || users.loading

        DPageHeader {
            title: qsTr("Users")
            subtitle: users.subtitle

            DButton {
                objectName: "refreshButton"
                kind: DButton.Kind.Soft
                text: qsTr("Refresh")
                icon: "refresh"
                busy: users.loading
                enabled: !users.loading
                onClicked: users.load()
            }
            DButton {
                objectName: "assignShiftButton"
                kind: DButton.Kind.Soft
                text: qsTr("Assign shift")
                icon: "schedule"
                enabled: users.complete && users.people.total > 0
                onClicked: ShiftFlows.bulkAssign(root, users.allPeople(), "")
            }
            DButton {
                objectName: "addUserButton"
                text: qsTr("Add user")
                icon: "add"
                enabled: users.complete // the next free ID is known once everyone is
                onClicked: root.openForm("")
            }
        }

        StaleNotice {
            Layout.fillWidth: true
            message: users.staleError
            busy: users.loading
            onRetryRequested: users.retry()
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            DSpinner {
                anchors.centerIn: parent
                visible: !users.loaded
                size: 32
                color: Pal.accent
            }

            RowLayout {
                anchors.fill: parent
                spacing: 18
                visible: users.loaded

                UserListPanel {
                    objectName: "listPanel"
                    model: users
                    visible: root.wide || !users.hasSelection
                    Layout.preferredWidth: root.wide ? 400 : -1
                    Layout.fillWidth: !root.wide
                    Layout.fillHeight: true
                }

                UserDetail {
                    objectName: "detailPanel"
                    model: users
                    visible: users.hasSelection
                    showBack: !root.wide
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    onEditRequested: root.openForm(users.selected)
                    onFingerprintsRequested: root.openFingerprints(users.detail)
                    onCardsRequested: root.openCards(users.detail)
                    onChangeShiftRequested: ShiftFlows.assignShift(root, [users.selected], users.detail.ownShiftId)
                }

                DGlass {
                    objectName: "noSelection"
                    visible: root.wide && !users.hasSelection
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    DEmpty {
                        anchors.centerIn: parent
                        width: parent.width - 40
                        icon: "person"
                        message: qsTr("Select a person to see their profile,\nenrol credentials or edit access.")
                    }
                }
            }
        }
    }
}
