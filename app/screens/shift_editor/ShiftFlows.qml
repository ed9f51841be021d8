pragma Singleton
import QtQuick

// The shift dialogs as the pages call them; each answers through a promise.
// Dialogs, beside this file, comes from the folder: importing the module as well would make this
// singleton and the module's other singletons wait on each other while they load.
QtObject {
    id: root

    readonly property Component _assign: Component { AssignShiftDialog {} }
    readonly property Component _picker: Component { PeoplePickerDialog {} }
    readonly property Component _editor: Component { ShiftEditorScreen {} }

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
