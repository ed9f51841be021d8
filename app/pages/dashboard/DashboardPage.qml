pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// Page 0: the day at the connected terminal. The view model holds every figure and text.
Item {
    id: root

    property string title
    property string subtitle
    readonly property alias model: dashboard

    // The model names themed tones by role; fixed tones are colours already.
    DashboardPageModel {
        id: dashboard

        controller: DesktopScope.controller
        Component.onCompleted: load()
    }

    // With nothing to show yet, a failed load is the whole page.
    Item {
        anchors.fill: parent
        visible: !dashboard.hasData && dashboard.errorText !== ""

        DGlass {
            anchors.centerIn: parent
            width: Math.min(520, parent.width - 48)
            height: errorView.implicitHeight + 2 * padding
            padding: 32

            ErrorView {
                id: errorView

                objectName: "dashboardError"
                width: parent.width
                height: implicitHeight
                embedded: true
                model: dashboard
            }
        }
    }

    DPage {
        anchors.fill: parent
        visible: dashboard.hasData || dashboard.errorText === ""

        DPageHeader {
            title: root.title
            subtitle: dashboard.subtitle

            DSegmented {
                objectName: "periodControl"
                labels: [qsTr("7 days"), qsTr("14 days"), qsTr("30 days")]
                current: dashboard.periodIndex
                onSelected: index => dashboard.period = [7, 14, 30][index]
            }
            Text {
                visible: dashboard.hasData
                text: dashboard.updatedText
                color: Pal.muted
                font.pixelSize: 13
                height: 40
                verticalAlignment: Text.AlignVCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            DButton {
                objectName: "refreshButton"
                kind: DButton.Kind.Soft
                text: qsTr("Refresh")
                icon: "refresh"
                busy: dashboard.loading
                onClicked: dashboard.load()
            }
        }

        StaleNotice {
            Layout.fillWidth: true
            message: dashboard.staleError
            busy: dashboard.loading
            onRetryRequested: dashboard.retry()
        }

        QQC.BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            visible: !dashboard.hasData
            running: visible
        }

        DGrid {
            objectName: "tiles"
            visible: dashboard.hasData
            minTileWidth: 250
            gap: 16
            evenCount: dashboard.content.tiles?.length ?? 0

            Repeater {
                model: dashboard.content.tiles ?? []

                DKpi {
                    required property var modelData

                    icon: modelData.icon
                    label: modelData.label
                    value: modelData.value
                    caption: modelData.caption
                    tone: Pal.tones[modelData.tone]
                    badge: modelData.badge
                    sense: modelData.sense
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData.label + ": " + modelData.value + ". " + modelData.caption
                                     + (modelData.badge !== "" ? ". " + modelData.badge : "")
                }
            }
        }

        DashboardShifts {
            visible: dashboard.hasData && (dashboard.content.shiftsToday?.shown ?? false)
            section: dashboard.content.shiftsToday ?? ({})
        }

        DashboardCharts {
            visible: dashboard.hasData
            page: root
        }

        DashboardLists {
            visible: dashboard.hasData
            page: root
        }

        Text {
            objectName: "truncatedNote"
            Layout.fillWidth: true
            visible: dashboard.hasData && text !== ""
            text: dashboard.content.truncatedNote ?? ""
            wrapMode: Text.Wrap
            color: Pal.muted
            font.pixelSize: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
