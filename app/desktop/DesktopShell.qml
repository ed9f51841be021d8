// Not bound (ComponentBehavior): Qt 6.4's Loader makes its item in a context of its own, which
// a bound component refuses, and the pages are made by Loaders from components declared here.
import QtQuick
import QtQuick.Controls
import Vantiro

// The frame below the title bar: the sidebar on the left and the body on the right. Device pages
// are built lazily and keyed on the connection generation; All devices and Settings always
// exist. A page's model asks for another page with its openPage signal.
Item {
    id: root

    required property DeviceSession controller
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
            shell: shellModel
        }

        Item {
            id: pages

            objectName: "pages"
            anchors.fill: parent
            visible: shellModel.body === DesktopShellModel.Pages

            Repeater {
                model: [DesktopShellModel.Dashboard, DesktopShellModel.Users,
                    DesktopShellModel.Attendance, DesktopShellModel.Device,
                    DesktopShellModel.Shifts]

                // One slot per device page: empty until the page is first opened after a
                // connection, rebuilt whenever its key (letter + generation) changes.
                delegate: Item {
                    id: slot

                    required property int modelData
                    readonly property string key: shellModel.pageKeys[modelData] ?? ""

                    objectName: "pageSlot" + modelData
                    anchors.fill: parent
                    visible: shellModel.effectivePage === modelData

                    Repeater {
                        model: slot.key !== "" ? [slot.key] : []

                        // Every page view takes a title and a subtitle, which it shows in its
                        // header.
                        delegate: Loader {
                            required property string modelData

                            objectName: "page-" + modelData
                            width: slot.width
                            height: slot.height
                            sourceComponent: [dashboardPage, usersPage, attendancePage, devicePage,
                                shiftsPage][slot.modelData]
                            onLoaded: item.model.openPage.connect(shellModel.go)

                            Component {
                                id: dashboardPage
                                DashboardPage {
                                    title: qsTr("Dashboard")
                                    subtitle: qsTr("Today's attendance at a glance")
                                }
                            }
                            Component {
                                id: usersPage
                                UsersPage {
                                    title: qsTr("Users")
                                    subtitle: qsTr("People on this device")
                                }
                            }
                            Component {
                                id: attendancePage
                                AttendancePage {
                                    title: qsTr("Attendance")
                                    subtitle: qsTr("Arrivals, departures and hours")
                                }
                            }
                            Component {
                                id: devicePage
                                DevicePage {
                                    title: qsTr("Device")
                                    subtitle: qsTr("Identity, storage, time and door")
                                }
                            }
                            Component {
                                id: shiftsPage
                                ShiftsPage {
                                    title: qsTr("Shifts")
                                    subtitle: qsTr("Work hours people are measured against")
                                }
                            }
                        }
                    }
                }
            }

            Loader {
                objectName: "allDevicesPage"
                anchors.fill: parent
                visible: shellModel.effectivePage === DesktopShellModel.AllDevices
                onLoaded: item.model.openPage.connect(shellModel.go)
                sourceComponent: AllDevicesPage {
                    title: qsTr("All devices")
                    subtitle: qsTr("Saved terminals and the ones found on your network")
                }
            }

            SettingsPage {
                objectName: "settingsPage"
                anchors.fill: parent
                visible: shellModel.effectivePage === DesktopShellModel.Settings
                controller: root.controller
                Component.onCompleted: model.openPage.connect(shellModel.go)
            }
        }
    }
}
