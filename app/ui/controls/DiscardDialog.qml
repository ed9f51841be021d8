import QtQuick

// Asked before a screen with unsaved input is left: "Discard" leaves it.
ConfirmDialog {
    title: qsTr("Discard changes?")
    text: qsTr("What you entered on this screen has not been saved.")
    verb: qsTr("Discard")
}
