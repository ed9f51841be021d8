import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// Picks a time of day as hours and minutes; hands back minutes after midnight. Enter takes it,
// Escape closes without one.
QQC.Popup {
    id: root

    property var _onPicked: null

    function pick(minutes, onPicked) {
        _onPicked = onPicked
        hours.value = Math.floor(minutes / 60)
        mins.value = minutes % 60
        open()
        hours.forceActiveFocus()
    }

    function _take() {
        if (_onPicked)
            _onPicked(hours.value * 60 + mins.value)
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
            QQC.SpinBox { id: hours; from: 0; to: 23; editable: true; Accessible.name: qsTr("Hour") }
            QQC.SpinBox { id: mins; from: 0; to: 59; editable: true; Accessible.name: qsTr("Minute") }
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            DButton { kind: DButton.Kind.Ghost; text: qsTr("Cancel"); onClicked: root.close() }
            DButton { text: qsTr("OK"); onClicked: root._take() }
        }
    }
}
