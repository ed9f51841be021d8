import QtQuick
import QtQuick.Layouts
import Vantiro

// A key-figure card. The badge says whether a change is good news (`sense` 1), bad news (-1) or
// neither (0).
DGlass {
    id: root

    property string icon
    property string label
    property string value
    property string caption
    property color tone: Pal.accent
    property string badge
    property int sense: 0

    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 10
            IconTile {
                icon: root.icon
                size: 42
                iconColor: root.tone
                surface: Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.14)
            }
            Item { Layout.fillWidth: true }
            StatusPill {
                visible: root.badge !== ""
                text: root.badge
                readonly property color tone: root.sense > 0 ? Pal.success
                    : root.sense < 0 ? Pal.danger : Pal.muted
                foreground: tone
                background: Qt.rgba(tone.r, tone.g, tone.b, 0.14)
            }
        }
        Text {
            text: root.label
            color: Pal.muted
            font.pixelSize: 13
            font.weight: Font.Medium
            Layout.fillWidth: true
            elide: Text.ElideRight
        }
        Text {
            text: root.value
            color: Pal.text
            font.pixelSize: 36
            font.bold: true
            Layout.fillWidth: true
            elide: Text.ElideRight
        }
        Text {
            text: root.caption
            color: Pal.muted
            font.pixelSize: 13
            maximumLineCount: 1
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
    }
}
