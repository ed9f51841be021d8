import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// The panel for a failed load or connection. Given a view-model as `model`, it shows the
// model's failure and its button is the model's retry(), which also lifts the stop after a
// rejected login. Otherwise the owner sets `kind` and `message` and handles `retryRequested`.
// Children are further actions, shown in a row under the retry button.
Item {
    id: root

    property QtObject model: null
    property int kind: model ? model.errorKind : ControlRules.ErrorOther
    property string message: model ? model.errorText : ""
    property bool embedded: false
    default property alias actions: actionRow.data

    signal retryRequested()

    readonly property bool auth: kind === ControlRules.ErrorAuth
    readonly property color tone: auth ? Pal.warning : Pal.danger

    function retry() {
        if (root.model)
            root.model.retry()
        root.retryRequested()
    }

    implicitWidth: panel.implicitWidth + (embedded ? 0 : 56)
    implicitHeight: panel.implicitHeight + (embedded ? 0 : 56)

    Flickable {
        id: scroller
        anchors.fill: parent
        visible: !root.embedded
        contentWidth: width
        contentHeight: Math.max(height, panel.implicitHeight + 56)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        QQC.ScrollBar.vertical: QQC.ScrollBar {}

        Item {
            id: centred
            width: scroller.width
            height: scroller.contentHeight
        }
    }

    ColumnLayout {
        id: panel
        parent: root.embedded ? root : centred
        anchors.centerIn: parent
        width: Math.min(parent.width - (root.embedded ? 0 : 56), 440)
        spacing: 12

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 88
            implicitHeight: 88
            radius: 44
            color: Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.14)
            DIcon {
                anchors.centerIn: parent
                name: root.auth ? "lock" : "wifiOff"
                size: 40
                color: root.tone
            }
        }
        Text {
            objectName: "title"
            Layout.fillWidth: true
            Layout.topMargin: 6
            text: ControlRules.errorTitle(root.kind)
            color: Pal.text
            font.pixelSize: 20
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "message"
            Layout.fillWidth: true
            text: root.message
            color: Pal.muted
            font.pixelSize: 14
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        Text {
            objectName: "note"
            Layout.fillWidth: true
            visible: text !== ""
            text: ControlRules.errorNote(root.kind)
            color: Pal.muted
            font.pixelSize: 13
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        // The further actions stand under the retry button but come first in the tree, so Tab
        // reaches the ways out first: retrying sends the password again, and after a rejected
        // login a blind key press must not be a second login. (A layout would put the tree
        // back into its visual order.)
        Item {
            Layout.fillWidth: true
            implicitHeight: retryButton.y + retryButton.height
                + (actionRow.visible ? 18 + actionRow.implicitHeight : 0)

            RowLayout {
                id: actionRow
                anchors.horizontalCenter: parent.horizontalCenter
                y: retryButton.y + retryButton.height + 18
                visible: children.length > 0
                spacing: 10
            }
            GradientButton {
                id: retryButton
                objectName: "retryButton"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 8
                width: 220
                icon: "refresh"
                text: ControlRules.errorButton(root.kind)
                onClicked: root.retry()
            }
        }
    }
}
