import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// Deleting a shift that people are on: where they move first. Answers the chosen shift's id,
// or "" when cancelled.
QQC.Popup {
    id: root

    property var plan: ({})
    property string _answer: ""

    signal answered(string target)

    parent: QQC.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(420, (parent ? parent.width : 468) - 48)
    modal: true
    dim: true
    focus: true
    padding: 24
    closePolicy: QQC.Popup.CloseOnPressOutside | QQC.Popup.CloseOnEscape
    background: Rectangle { radius: 24; color: Pal.card; border.width: 1; border.color: Pal.border }
    onClosed: {
        answered(_answer)
        destroy()
    }

    contentItem: ColumnLayout {
        spacing: 14
        Text {
            text: root.plan.title ?? ""
            color: Pal.text
            font.pixelSize: 18
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            Layout.fillWidth: true
            text: root.plan.text ?? ""
            wrapMode: Text.Wrap
            color: Pal.text
            font.pixelSize: 14
        }
        QQC.ComboBox {
            id: target
            objectName: "moveTo"
            Layout.fillWidth: true
            model: root.plan.targets ?? []
            textRole: "label"
            valueRole: "id"
            Accessible.name: qsTr("Move them to")
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            DButton { kind: DButton.Kind.Ghost; text: qsTr("Cancel"); onClicked: root.close() }
            DButton {
                objectName: "moveAndDelete"
                kind: DButton.Kind.Danger
                text: qsTr("Move and delete")
                onClicked: {
                    root._answer = target.currentValue
                    root.close()
                }
            }
        }
    }
}
