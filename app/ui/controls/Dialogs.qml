pragma Singleton
import QtQuick

// How screens open forms, ask for confirmation and show transient messages. `host` is any item
// of the window concerned. The dialog functions answer through a promise:
//   Dialogs.showScreenDialog(page, userForm, { person: p }).then(saved => ...)
//   Dialogs.confirm(page, title, text, "Delete").then(ok => { if (ok) ... })
QtObject {
    id: root

    property QtObject _toast: null
    // Components owned here, like every component this module's singletons make: they outlive
    // each dialog made from them.
    readonly property Component _screenDialog: Qt.createComponent("ScreenDialog.qml",
                                                                  Component.PreferSynchronous, root)
    readonly property Component _confirmDialog: Qt.createComponent("ConfirmDialog.qml",
                                                                   Component.PreferSynchronous, root)
    readonly property Component _toastComponent: Qt.createComponent("Toast.qml",
                                                                    Component.PreferSynchronous, root)

    // Resolves with the value the screen finished with, or undefined when it was dismissed.
    function showScreenDialog(host, screen, properties, width, height) {
        return new Promise(resolve => {
            const dialog = _screenDialog.createObject(host, {
                screen: screen,
                screenProperties: properties ?? {},
                requestedWidth: width ?? 520,
                requestedHeight: height ?? 780
            })
            dialog.closedWith.connect(resolve)
            dialog.open()
        })
    }

    // Resolves with true only when the operator chose the verb. `verbEnabled` false shows what
    // would happen while offering only Cancel (nothing to do).
    function confirm(host, title, text, verb, destructive, verbEnabled) {
        return new Promise(resolve => {
            const dialog = _confirmDialog.createObject(host, {
                title: title,
                text: text,
                verb: verb,
                destructive: destructive ?? true,
                verbEnabled: verbEnabled ?? true
            })
            dialog.answered.connect(resolve)
            dialog.open()
        })
    }

    // Asks before a screen with unsaved input is left; resolves with true to leave it.
    function confirmDiscard(host) {
        return confirm(host, qsTr("Discard changes?"),
                       qsTr("What you entered on this screen has not been saved."),
                       qsTr("Discard"))
    }

    // For screens that handle Escape themselves: `leave()` at once, or once the operator agreed
    // to drop the unsaved changes.
    function leaveAsking(host, unsaved, leave) {
        if (!unsaved)
            leave()
        else
            confirmDiscard(host).then(ok => {
                if (ok)
                    leave()
            })
    }

    // One toast at a time: a new message replaces the one on show. It floats at the bottom of
    // `host`.
    function showToast(host, message, error) {
        if (_toast)
            _toast.close()
        _toast = _toastComponent.createObject(host, {
            message: message,
            error: error ?? false,
            host: host
        })
        _toast.open()
        return _toast
    }
}
