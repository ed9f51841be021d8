import QtQuick
import Vantiro

// The picture of a terminal; a door icon when the picture is not delivered with the program.
Item {
    id: root

    property real size: 32
    property url source: ControlRules.assetUrl("device.png")

    implicitHeight: size
    implicitWidth: picture.status === Image.Ready
        ? size * picture.implicitWidth / Math.max(1, picture.implicitHeight) : size

    Image {
        id: picture
        anchors.fill: parent
        source: root.source
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
        sourceSize.height: root.size * 2
    }
    DIcon {
        anchors.centerIn: parent
        visible: picture.status !== Image.Ready
        name: "door"
        size: 0.6 * root.size
        color: Pal.scheme.primary ?? Pal.brand
    }
}
