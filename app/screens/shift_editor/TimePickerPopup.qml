import QtQuick
import QtQuick.Controls as QQC
import Vantiro

// Picks a time of day as hours and minutes; hands back minutes after midnight. `title` says
// which time it sets ("Start time").
PickerPopup {
    id: root

    property var _onPicked: null

    function pick(minutes, onPicked, title) {
        _onPicked = onPicked
        root.title = title ?? ""
        hours.value = Math.floor(minutes / 60)
        mins.value = minutes % 60
        open()
        hours.contentItem.forceActiveFocus()
        hours.contentItem.selectAll() // typed digits replace the hour
    }

    onTaken: {
        if (_onPicked)
            _onPicked(hours.value * 60 + mins.value)
    }

    QQC.SpinBox { id: hours; objectName: "hours"; from: 0; to: 23; editable: true; Accessible.name: qsTr("Hour") }
    QQC.SpinBox { id: mins; objectName: "minutes"; from: 0; to: 59; editable: true; Accessible.name: qsTr("Minute") }
}
