import QtQuick
import QtQuick.Layouts
import Vantiro

// A rule of the shift editor: title and line at the left, a minute stepper at the right.
RowLayout {
    id: root

    property string title
    property string line
    property int value
    property int step: 5
    property int maximum: 180

    signal changed(int value)

    Layout.fillWidth: true
    spacing: 12

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Text { text: root.title; color: Pal.text; font.pixelSize: 14; font.weight: Font.DemiBold }
        Text { Layout.fillWidth: true; text: root.line; color: Pal.muted; font.pixelSize: 12; wrapMode: Text.Wrap }
    }
    MinuteStepper {
        label: root.title
        value: root.value
        step: root.step
        maximum: root.maximum
        onChanged: value => root.changed(value)
    }
}
