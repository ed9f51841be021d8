import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantiro

// A sidebar entry. Disabled items keep their place but look faded and ignore clicks.
AbstractButton {
    id: root

    property string glyph
    property bool selected: false

    implicitHeight: 46
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.name: text
    readonly property int accessibleRole: Accessible.PageTab
    Accessible.selected: selected

    HoverHandler {
        cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    background: Rectangle {
        radius: 14
        color: root.selected ? Pal.selected
             : root.enabled && root.hovered ? Qt.alpha(Pal.soft, 0.7)
             : Qt.alpha(Pal.soft, 0)

        Behavior on color {
            ColorAnimation { duration: 160 }
        }

        // The items stand 4 apart: the ring keeps to half of that.
        DFocusRing {
            shown: root.visualFocus
            controlRadius: 14
            gap: 2
        }

        Rectangle {
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            width: 5
            height: 18
            radius: 2.5
            color: Pal.accent
            visible: root.selected
        }
    }

    contentItem: RowLayout {
        spacing: 12
        opacity: root.enabled ? 1 : 0.5

        Item { Layout.preferredWidth: 2 }

        DIcon {
            name: root.glyph
            size: 20
            filled: root.selected
            color: root.selected ? Pal.accent : root.enabled ? Pal.text : Pal.muted
        }

        Text {
            Layout.fillWidth: true
            text: root.text
            elide: Text.ElideRight
            font.pixelSize: 14
            font.weight: root.selected ? Font.Bold : Font.Medium
            color: root.selected ? Pal.accent : root.enabled ? Pal.text : Pal.muted
        }
    }
}
