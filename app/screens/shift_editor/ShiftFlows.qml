pragma Singleton
import QtQuick

// The shift dialogs as the pages call them; each answers through a promise.
// Dialogs, beside this file, comes from the folder: importing the module as well would make this
// singleton and the module's other singletons wait on each other while they load.
QtObject {
    id: root

    // The components belong to this object. A component without a parent is adopted by the first
    // dialog's loader and destroyed with that dialog, and every later dialog would fail to open.
    readonly property Component _assign: Qt.createComponent("AssignShiftDialog.qml", Component.PreferSynchronous, root)
    readonly property Component _picker: Qt.createComponent("PeoplePickerDialog.qml", Component.PreferSynchronous, root)
    readonly property Component _editor: Qt.createComponent("ShiftEditorScreen.qml", Component.PreferSynchronous, root)

    // Resolves with true once stored.
    function assignShift(host, people, preselect) {
        return Dialogs.showScreenDialog(host, _assign, { people: people, preselect: preselect ?? "" }, 380, 560)
            .then(stored => stored === true)
    }

    // Picks people, then assigns them; resolves with true once stored.
    function bulkAssign(host, people, preselect) {
        return Dialogs.showScreenDialog(host, _picker, { people: people }, 420, 440).then(chosen => {
            if (!chosen || chosen.length === 0)
                return false
            return assignShift(host, chosen, preselect)
        })
    }

    // Resolves with true once saved.
    function editShift(host, shiftId) {
        return Dialogs.showScreenDialog(host, _editor, { shiftId: shiftId ?? "" }, 520, 820)
            .then(saved => saved === true)
    }
}
