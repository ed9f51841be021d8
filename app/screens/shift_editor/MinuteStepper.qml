import QtQuick
import QtQuick.Layouts
import Vantiro

// Minutes in steps: minus, the value with " min", plus. Minus stops at 0, plus at `maximum`.
RowLayout {
    id: root

    property int value
    property int step: 5
    property int maximum: 180
    property string label

    signal changed(int value)

    spacing: 6
    Accessible.role: Accessible.SpinBox
    Accessible.name: label + ": " + value + " min"

    SquareButton {
        objectName: "minus"
        size: 34
        icon: "minus"
        accessibleName: qsTr("Less %1").arg(root.label)
        enabled: root.value > 0
        onClicked: root.changed(Math.max(0, root.value - root.step))
    }
    Text {
        Layout.minimumWidth: 58
        horizontalAlignment: Text.AlignHCenter
        text: root.value + " min"
        color: Pal.text
        font.pixelSize: 14
        font.weight: Font.DemiBold
    }
    SquareButton {
        objectName: "plus"
        size: 34
        icon: "add"
        accessibleName: qsTr("More %1").arg(root.label)
        enabled: root.value < root.maximum
        onClicked: root.changed(Math.min(root.maximum, root.value + root.step))
    }
}
