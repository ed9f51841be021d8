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
    closePolicy: screenHandlesBack || (contentItem.item && contentItem.item.closable === false)
        ? QQC.Popup.NoAutoClose
        : QQC.Popup.CloseOnPressOutside | QQC.Popup.CloseOnEscape
    background: null
    QQC.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.6) }

    contentItem: Loader {
        focus: true
        sourceComponent: root.screen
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
