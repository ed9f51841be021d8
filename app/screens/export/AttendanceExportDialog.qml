import QtQuick
import QtQuick.Layouts
import Vantiro

// The export screen, shown in a ScreenDialog. `source` is the page or panel whose filtered scans
// and shift days are exported: it hands them over as its exportSource().
Rectangle {
    id: root

    property string title: qsTr("Export attendance")
    property QtObject source: null
    readonly property alias model: exporter

    signal finished(var result)

    implicitWidth: 460
    implicitHeight: column.implicitHeight + 56
    radius: 24
    color: Pal.card
    border.width: 1
    border.color: Pal.border

    AttendanceExportDialogModel {
        id: exporter
    }

    // The dialog sets the source after the screen is made.
    onSourceChanged: {
        if (root.source)
            exporter.takeSource(root.source.exportSource())
    }
    Component.onCompleted: formatControl.forceActiveFocus()

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: 28
        spacing: 12

        RowLayout {
            spacing: 14
            IconTile {
                icon: "download"
                size: 44
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    text: root.title
                    color: Pal.text
                    font.pixelSize: 18
                    font.bold: true
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    objectName: "exportCounts"
                    text: exporter.countsText
                    color: Pal.muted
                    font.pixelSize: 13
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }

        SectionLabel {
            Layout.topMargin: 8
            label: qsTr("FORMAT")
        }
        DSegmented {
            id: formatControl

            objectName: "formatControl"
            labels: [qsTr("Excel (.xlsx)"), qsTr("CSV")]
            current: exporter.format
            enabled: !exporter.saving
            onSelected: index => exporter.format = index
        }

        SectionLabel {
            Layout.topMargin: 4
            label: qsTr("CONTENT")
        }
        DSegmented {
            objectName: "contentControl"
            labels: [qsTr("Every scan"), qsTr("Daily summary"), qsTr("Both")]
            current: exporter.content
            enabled: !exporter.saving
            onSelected: index => exporter.content = index
        }

        Text {
            Layout.fillWidth: true
            Layout.topMargin: 4
            text: qsTr("Uses the filters currently applied on the page. The file is saved to your Downloads folder.")
            wrapMode: Text.Wrap
            color: Pal.muted
            font.pixelSize: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Text {
            objectName: "exportError"
            Layout.fillWidth: true
            visible: exporter.errorText !== ""
            text: exporter.errorText
            wrapMode: Text.Wrap
            color: "#E5484D"
            font.pixelSize: 13
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }

        RowLayout {
            Layout.fillWidth: true
            visible: exporter.saved
            spacing: 8
            DIcon {
                name: "check"
                size: 18
                color: Pal.success
            }
            Text {
                objectName: "savedText"
                Layout.fillWidth: true
                text: exporter.savedText
                wrapMode: Text.WrapAnywhere
                color: Pal.success
                font.pixelSize: 13
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 10
            Item {
                Layout.fillWidth: true
            }
            DButton {
                objectName: "cancelButton"
                kind: DButton.Kind.Ghost
                text: exporter.saved ? qsTr("Close") : qsTr("Cancel")
                enabled: !exporter.saving
                onClicked: root.finished(exporter.saved)
            }
            DButton {
                objectName: "saveButton"
                text: exporter.saved ? qsTr("Save again") : qsTr("Save file")
                icon: "download"
                busy: exporter.saving
                enabled: !exporter.saving
                onClicked: exporter.saveFile()
            }
        }
    }
}
