import QtQuick
import QtQuick.Layouts
import Vantiro

// A card of labelled numbers: what a backup holds, what a file holds, what a restore did.
AppCard {
    id: root

    property var rows: []

    padding: 18

    ColumnLayout {
        width: parent.width
        spacing: 10

        Repeater {
            model: root.rows

            RowLayout {
                id: figureRow

                required property var modelData

                Layout.fillWidth: true
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData.label + ": " + modelData.value

                Text {
                    Layout.fillWidth: true
                    text: figureRow.modelData.label
                    color: Pal.muted
                    font.pixelSize: 14
                }
                Text {
                    objectName: "figure-" + figureRow.modelData.label
                    text: figureRow.modelData.value
                    color: Pal.text
                    font.pixelSize: 15
                    font.bold: true
                }
            }
        }
    }
}
