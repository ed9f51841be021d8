import QtQuick
import QtQuick.Controls as QQC
import Vantiro

// What every text button shares: icon and label, a ring in place of the icon while busy, taps
// ignored while busy or disabled, and a faded look only when disabled (a busy button is still
// the one the operator pressed, so it stays opaque). The wrappers choose the looks.
Item {
    id: root

    property string text
    property string icon
    property bool busy: false
    // An icon-only button still needs a name for screen readers; callers give a better one.
    property string accessibleName: text !== "" ? text : icon
    // A button that is one choice of a set reads as one (RadioButton) and says if it is chosen.
    property int accessibleRole: Accessible.Button
    property bool accessibleChecked: false

    property real radius: 14
    property color fill: "transparent"
    property color hoverFill: fill
    property bool gradientFill: false
    property color glow: "transparent"
    property color foreground: Pal.text
    property real iconSize: 18
    property real ringSize: 16
    property real fontSize: 14.5
    property int fontWeight: Font.DemiBold
    property real padding: 20
    property real disabledOpacity: 0.5
    readonly property bool hovered: button.hovered

    signal clicked()

    implicitWidth: row.implicitWidth + 2 * padding
    opacity: enabled || busy ? 1 : disabledOpacity

    DShadow {
        anchors.fill: parent
        visible: root.glow.a > 0
        radius: root.radius
        color: root.glow
        strength: 0.2
        offsetY: 6
    }

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        // An invisible colour would make the rectangle skip drawing, gradient and all.
        color: root.gradientFill ? Pal.gradientEnd : button.hovered ? root.hoverFill : root.fill
        gradient: root.gradientFill ? primaryGradient : null

        Gradient {
            id: primaryGradient
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Pal.gradientStart }
            GradientStop { position: 1; color: Pal.gradientEnd }
        }
    }

    DFocusRing {
        shown: button.visualFocus
        controlRadius: root.radius
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8

        Item {
            width: Math.max(root.iconSize, root.ringSize)
            height: width
            anchors.verticalCenter: parent.verticalCenter
            visible: root.busy || root.icon !== ""
            DSpinner {
                objectName: "busyRing"
                anchors.centerIn: parent
                size: root.ringSize
                color: root.foreground
                visible: root.busy
            }
            DIcon {
                anchors.centerIn: parent
                name: root.icon
                size: root.iconSize
                color: root.foreground
                visible: !root.busy
            }
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.text !== ""
            text: root.text
            color: root.foreground
            font.pixelSize: Math.round(root.fontSize)
            font.weight: root.fontWeight
        }
    }

    QQC.AbstractButton {
        id: button
        objectName: "tapArea"
        anchors.fill: parent
        enabled: root.enabled && !root.busy
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        readonly property int accessibleRole: root.accessibleRole
        checked: root.accessibleChecked
        Accessible.name: root.accessibleName
        onClicked: root.clicked()
    }

    HoverHandler {
        cursorShape: button.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
