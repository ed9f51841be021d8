import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// One person in the list: avatar, name, level, shift of the day, credentials and status.
QQC.AbstractButton {
    id: root

    required property string employeeNo
    required property string name
    required property string detail
    required property var person
    required property bool hasFace
    required property bool hasFinger
    required property bool hasCard
    required property int status
    required property string shiftName
    required property color shiftColor
    property string selectedNo

    readonly property bool chosen: employeeNo === selectedNo

    signal tapped(string employeeNo)

    objectName: "row-" + employeeNo
    implicitHeight: 64
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    readonly property int accessibleRole: Accessible.ListItem
    Accessible.name: name + ", " + detail
    Accessible.selected: chosen
    onClicked: tapped(employeeNo)
    Keys.onReturnPressed: tapped(employeeNo)
    Keys.onEnterPressed: tapped(employeeNo)

    background: Rectangle {
        radius: 14
        color: root.chosen ? Pal.selected
            : root.hovered ? Qt.rgba(Pal.soft.r, Pal.soft.g, Pal.soft.b, 0.6) : "transparent"
        border.width: root.chosen ? 1 : 0
        border.color: Qt.rgba(Pal.accent.r, Pal.accent.g, Pal.accent.b, 0.4)

        DFocusRing {
            shown: root.visualFocus
            controlRadius: 14
        }
    }

    contentItem: RowLayout {
        spacing: 12

        FaceAvatar {
            Layout.leftMargin: 8
            person: root.person
            radius: 22
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: root.name
                color: Pal.text
                font.pixelSize: 14
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            // The shift shares the detail's line, so that the name keeps the row's width.
            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                Text {
                    Layout.fillWidth: true
                    text: root.detail
                    color: Pal.muted
                    font.pixelSize: 12
                    elide: Text.ElideRight
                }
                ShiftBadge {
                    objectName: "shiftBadge"
                    visible: root.shiftName !== ""
                    compact: true
                    name: root.shiftName
                    tint: root.shiftColor
                    // The detail gives way first; the pill keeps its name up to a fixed width
                    // (a share of the row's width fed back into the row and kept it at "D…").
                    Layout.minimumWidth: Math.min(implicitWidth, Layout.maximumWidth)
                    Layout.maximumWidth: 150
                }
            }
        }
        DIcon { visible: root.hasFace; name: "face"; size: 16; color: Pal.muted }
        DIcon { visible: root.hasFinger; name: "fingerprint"; size: 16; color: Pal.muted }
        DIcon { visible: root.hasCard; name: "contactless"; size: 16; color: Pal.muted }
        Rectangle {
            objectName: "statusDot"
            Layout.rightMargin: 10
            width: 9
            height: 9
            radius: 5
            // active, not yet valid, expired, blocked
            color: root.status === 0 ? Pal.success : root.status === 1 ? Pal.warning : Pal.danger
        }
    }
}
