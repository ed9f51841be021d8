import QtQuick
import Vantiro

// How an access event went, at a glance: the method's icon, coloured by outcome, with a cross
// for a refusal and a check for a recognised person.
Item {
    id: root

    // AccessMethod order: face, card, fingerprint, other.
    property int method: 3
    property bool failure: false
    property string employeeNo
    property real size: 46

    readonly property int tone: ControlRules.badgeTone(failure, employeeNo)
    readonly property color ink: tone === ControlRules.BadgeFailure ? Pal.danger
        : tone === ControlRules.BadgeIdentified ? Pal.success : Pal.muted
    readonly property color surface: tone === ControlRules.BadgeFailure
            ? (Pal.dark ? "#3A1A1C" : "#FDE8E8")
        : tone === ControlRules.BadgeIdentified ? (Pal.dark ? "#12301F" : "#E3F6EA")
        : Pal.soft

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: root.surface
        DIcon {
            anchors.centerIn: parent
            name: ControlRules.methodIcon(root.method)
            size: 0.48 * root.size
            color: root.ink
        }
    }

    Rectangle {
        visible: root.tone !== ControlRules.BadgeNeutral
        width: 19 + 4
        height: width
        radius: width / 2
        x: root.size - 19 + 3 - 2
        y: root.size - 19 + 3 - 2
        color: Pal.card
        Rectangle {
            anchors.centerIn: parent
            width: 19
            height: 19
            radius: width / 2
            color: root.ink
            DIcon {
                anchors.centerIn: parent
                name: root.tone === ControlRules.BadgeFailure ? "close" : "check"
                size: 12
                color: "white"
            }
        }
    }
}
