import QtQuick
import QtQuick.Controls as QQC
import Vantiro

// Picks one day from `firstYear` to `lastYear` with three spin boxes. Days travel as numbers: a
// JavaScript Date carries a time zone. `title` says which date it sets ("Valid from").
PickerPopup {
    id: root

    property int firstYear
    property int lastYear
    property var _onPicked: null

    // `start` is yyyy-MM-dd; `onPicked(year, month, day)`.
    function pick(start, onPicked, title) {
        _onPicked = onPicked
        root.title = title ?? ""
        const parts = start.split("-")
        year.value = Number(parts[0])
        month.value = Number(parts[1])
        day.value = Number(parts[2])
        open()
        day.contentItem.forceActiveFocus()
        day.contentItem.selectAll() // typed digits replace the day
    }

    onTaken: {
        const lastDay = new Date(year.value, month.value, 0).getDate()
        if (_onPicked)
            _onPicked(year.value, month.value, Math.min(day.value, lastDay))
    }

    QQC.SpinBox { id: day; objectName: "day"; from: 1; to: 31; editable: true; Accessible.name: qsTr("Day") }
    QQC.SpinBox { id: month; objectName: "month"; from: 1; to: 12; editable: true; Accessible.name: qsTr("Month") }
    QQC.SpinBox {
        id: year
        objectName: "year"
        from: root.firstYear
        to: root.lastYear
        editable: true
        textFromValue: value => String(value)
        Accessible.name: qsTr("Year")
    }
}
