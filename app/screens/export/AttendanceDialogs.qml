pragma Singleton
import QtQuick

// The dialogs of the attendance page and the person panel. Their screens are made here: a screen
// dialog builds its screen in a context of its own, which a component declared in a page with
// bound components may not be built in.
QtObject {
    id: root

    // The components belong to this object. One without a parent is adopted by the first
    // dialog's loader and destroyed with that dialog, and no later dialog would open.
    readonly property Component _export: Qt.createComponent("AttendanceExportDialog.qml",
                                                            Component.PreferSynchronous, root)
    readonly property Component _range: Qt.createComponent("DateRangeDialog.qml",
                                                           Component.PreferSynchronous, root)

    // `source` hands its filtered scans and shift days to the dialog (fillExport).
    function exportAttendance(host, source, title) {
        return Dialogs.showScreenDialog(host, _export, { source: source, title: title }, 460, 560)
    }

    // `model` takes the days typed (chooseCustomText); cancelling changes nothing.
    function chooseRange(host, model) {
        return Dialogs.showScreenDialog(host, _range, { model: model }, 420, 420)
    }
}
