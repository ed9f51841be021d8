pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vantiro

// The frame below the title bar: the sidebar on the left and the body on the right. Device pages
// are built lazily and keyed on the connection generation; pages 5 and 6 always exist.
Item {
    id: root

    required property DesktopController controller
    readonly property DesktopShellModel shell: shellModel
    // Said once per run: without a secure store, passwords last only until the program closes.
    property bool _toldAboutSecrets: false

    DesktopShellModel {
        id: shellModel

        controller: root.controller
    }

    Connections {
        target: root.controller

        // A saved terminal without a password here is never tried with an empty one: its form
        // opens with the password field focused.
        function onPasswordNeeded(id) {
            DeviceForms.edit(body, root.controller, id)
        }

        function onChanged() {
            if (root._toldAboutSecrets || !root.controller.loaded
                    || root.controller.secretsPersistent)
                return
            root._toldAboutSecrets = true
            // Over the pages, leaving the navigation free.
            Dialogs.showToast(body, qsTr("This computer has no secure password store, so "
                                         + "passwords are kept only until Vantiro Manager closes."))
        }
    }

    DBackdrop {
        anchors.fill: parent
    }

    DesktopSidebar {
        id: sidebar

        x: 14
        y: 14
        width: 256
        height: parent.height - 28
        shell: shellModel
        controller: root.controller
    }

    Item {
        id: body

        objectName: "body"
        anchors.left: sidebar.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        BusyIndicator {
            anchors.centerIn: parent
            visible: shellModel.body === DesktopShellModel.Loading
            running: visible
        }

        ConnectingView {
            anchors.fill: parent
            visible: shellModel.body === DesktopShellModel.Connecting
            shell: shellModel
        }

        ConnectFailedView {
            anchors.fill: parent
            visible: shellModel.body === DesktopShellModel.Failed
            controller: root.controller
        }

        Item {
            id: pages

            objectName: "pages"
            anchors.fill: parent
            visible: shellModel.body === DesktopShellModel.Pages

            Repeater {
                model: [
                    { view: "DashboardPage.qml", title: qsTr("Dashboard"), subtitle: qsTr("Today's attendance at a glance") },
                    { view: "UsersPage.qml", title: qsTr("Users"), subtitle: qsTr("People on this device") },
                    { view: "AttendancePage.qml", title: qsTr("Attendance"), subtitle: qsTr("Arrivals, departures and hours") },
                    { view: "DevicePage.qml", title: qsTr("Device"), subtitle: qsTr("Identity, storage, time and door") },
                    { view: "ShiftsPage.qml", title: qsTr("Shifts"), subtitle: qsTr("Work hours people are measured against") }
                ]

                // One slot per device page: empty until the page is first opened after a
                // connection, rebuilt whenever its key (letter + generation) changes.
                delegate: Item {
                    id: slot

                    required property int index
                    required property var modelData
                    readonly property string key: shellModel.pageKeys[index] ?? ""

                    objectName: "pageSlot" + index
                    anchors.fill: parent
                    visible: shellModel.effectivePage === index

                    Repeater {
                        model: slot.key !== "" ? [slot.key] : []

                        // Every page view takes a title and a subtitle, which it shows in its header.
                        delegate: Loader {
                            required property string modelData

                            objectName: "page-" + modelData
                            width: slot.width
                            height: slot.height
                            Component.onCompleted: setSource(slot.modelData.view, {
                                title: slot.modelData.title,
                                subtitle: slot.modelData.subtitle
                            })
                        }
                    }
                }
            }

            Loader {
                objectName: "allDevicesPage"
                anchors.fill: parent
                visible: shellModel.effectivePage === 5
                Component.onCompleted: setSource("AllDevicesPage.qml", {
                    title: qsTr("All devices"),
                    subtitle: qsTr("Saved terminals and the ones found on your network")
                })
            }

            SettingsPage {
                objectName: "settingsPage"
                anchors.fill: parent
                visible: shellModel.effectivePage === 6
                controller: root.controller
            }
        }
    }
}
