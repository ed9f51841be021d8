import QtQuick
import QtQuick.Controls as QQC
import Vantiro

// The search field of the pages. Its clear button exists only while there is text to clear, and
// clearing reports the empty text like any other edit.
FocusScope {
    id: root

    property alias text: field.text
    property string hint: qsTr("Search name or ID")

    signal edited(string text)

    implicitWidth: 280
    implicitHeight: 44

    // Its border is the field's focus ring.
    Rectangle {
        objectName: "frame"
        anchors.fill: parent
        radius: 14
        color: Pal.soft
        border.width: field.activeFocus ? 1.6 : 0
        border.color: Pal.brand
    }

    DIcon {
        id: searchIcon
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        name: "search"
        size: 18
        color: Pal.muted
    }

    QQC.TextField {
        id: field
        focus: true
        anchors.left: searchIcon.right
        anchors.right: clear.visible ? clear.left : parent.right
        anchors.rightMargin: clear.visible ? 2 : 14
        anchors.verticalCenter: parent.verticalCenter
        leftPadding: 10
        rightPadding: 0
        background: null
        placeholderText: root.hint
        placeholderTextColor: Pal.muted
        color: Pal.text
        selectByMouse: true
        font.pixelSize: 14
        Accessible.name: root.hint
        onTextEdited: root.edited(text)
    }

    QQC.AbstractButton {
        id: clear
        objectName: "clearButton"
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 32
        visible: field.text !== ""
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Clear search")
        background: Rectangle {
            radius: 10
            color: clear.hovered ? Pal.border : "transparent"

            DFocusRing {
                shown: clear.visualFocus
                controlRadius: 10
                gap: 1
            }
        }
        contentItem: Item {
            DIcon {
                anchors.centerIn: parent
                name: "close"
                size: 16
                color: Pal.muted
            }
        }
        onClicked: {
            field.clear()
            root.edited("")
        }
    }
}
