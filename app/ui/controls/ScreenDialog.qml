import QtQuick
import QtQuick.Controls as QQC
import Vantiro

// A whole form screen shown as a modal dialog over the darkened window. The screen paints its
// own surface and ends the dialog by emitting `finished(result)`; a click outside dismisses it
// with no result.
QQC.Popup {
    id: root

    property Component screen
    property var screenProperties: ({})
    property real requestedWidth: 520
    property real requestedHeight: 780
    property var result: undefined

    signal closedWith(var result)

    parent: QQC.Overlay.overlay
    anchors.centerIn: parent
    width: parent ? ControlRules.dialogExtent(requestedWidth, parent.width) : requestedWidth
    height: parent ? ControlRules.dialogExtent(requestedHeight, parent.height) : requestedHeight
    modal: true
    dim: true
    focus: true
    padding: 0
    // A screen busy with the terminal says so with `closable: false`; a screen that declares
    // `handlesBack` decides itself when Escape may end it (an enrolment must not close while the
    // terminal waits for a card).
    readonly property bool screenHandlesBack: contentItem.item?.handlesBack === true
    // The popup's own item is the dialog a screen reader announces: named by the screen's title.
    Component.onCompleted: contentItem.parent.title = Qt.binding(() => contentItem.item?.title ?? "")
    // A screen holding input the operator has not saved (`hasUnsavedChanges`) is left by Escape
    // or a click outside only after the operator agreed to drop it.
    readonly property bool screenGuarded: !screenHandlesBack
        && contentItem.item?.hasUnsavedChanges === true
    property bool _asking: false
    closePolicy: screenHandlesBack || screenGuarded
                 || (contentItem.item && contentItem.item.closable === false)
        ? QQC.Popup.NoAutoClose
        : QQC.Popup.CloseOnPressOutside | QQC.Popup.CloseOnEscape

    function _askToLeave() {
        if (root._asking || root.contentItem.item?.closable === false)
            return
        root._asking = true
        Dialogs.confirmDiscard(root.contentItem.item).then(ok => {
            root._asking = false
            if (ok)
                root.close()
        })
    }

    // The overlay reports presses outside every popup; only the topmost dialog answers them.
    Connections {
        target: root.screenGuarded ? root.parent : null
        function onPressed() {
            if (root.activeFocus)
                root._askToLeave()
        }
    }
    background: null
    QQC.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.6) }

    contentItem: Loader {
        focus: true
        sourceComponent: root.screen
        // A key handler here keeps the toolkit's Escape shortcut from firing while the focus is
        // in the screen, so this one ends the dialog as its close policy says.
        Keys.onEscapePressed: event => {
            if (root.screenGuarded)
                root._askToLeave()
            else if (root.closePolicy & QQC.Popup.CloseOnEscape)
                root.close()
            else
                event.accepted = false
        }
        onLoaded: {
            for (const key in root.screenProperties)
                item[key] = root.screenProperties[key]
            if (item.finished)
                item.finished.connect(function(value) {
                    root.result = value
                    root.close()
                })
        }
    }

    onClosed: {
        closedWith(result)
        destroy()
    }
}
