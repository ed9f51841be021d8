import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// Picks one day from `firstYear` to `lastYear` with three spin boxes; Enter takes the day,
// Escape closes without one. Days travel as numbers: a JavaScript Date carries a time zone.
QQC.Popup {
    id: root

    property int firstYear
    property int lastYear
    property var _onPicked: null

    // `start` is yyyy-MM-dd; `onPicked(year, month, day)`.
    function pick(start, onPicked) {
        _onPicked = onPicked
        const parts = start.split("-")
        year.value = Number(parts[0])
        month.value = Number(parts[1])
        day.value = Number(parts[2])
        open()
        day.forceActiveFocus()
    }

    function _take() {
        const lastDay = new Date(year.value, month.value, 0).getDate()
        if (_onPicked)
            _onPicked(year.value, month.value, Math.min(day.value, lastDay))
        close()
    }

    parent: QQC.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    padding: 20
    closePolicy: QQC.Popup.CloseOnEscape | QQC.Popup.CloseOnPressOutside
    background: Rectangle { radius: 18; color: Pal.card; border.color: Pal.border }

    contentItem: ColumnLayout {
        spacing: 14
        Keys.onReturnPressed: root._take()
        Keys.onEnterPressed: root._take()
        RowLayout {
            spacing: 8
            QQC.SpinBox { id: day; from: 1; to: 31; editable: true; Accessible.name: qsTr("Day") }
            QQC.SpinBox { id: month; from: 1; to: 12; editable: true; Accessible.name: qsTr("Month") }
            QQC.SpinBox {
                id: year
                from: root.firstYear
                to: root.lastYear
                editable: true
                textFromValue: value => String(value)
                Accessible.name: qsTr("Year")
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            DButton { kind: DButton.Kind.Ghost; text: qsTr("Cancel"); onClicked: root.close() }
            DButton { objectName: "takeDate"; text: qsTr("OK"); onClicked: root._take() }
        }
    }
}
