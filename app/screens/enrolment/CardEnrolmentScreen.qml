import QtQuick
import QtQuick.Layouts
import Vantiro

// One person's access cards: read at the terminal, typed, or deleted.
EnrolmentView {
    id: root

    property alias employeeNo: cards.employeeNo
    property alias name: cards.name
    property alias followOn: cards.followOn
    // Taken for a common call with the fingerprint screen; cards need no count.
    property int knownCount: 0

    title: qsTr("Cards")
    icon: "contactless"
    waitingText: qsTr("Hold the card against the terminal's card reader. This waits up to 45 seconds.")
    helpText: qsTr("Hold the card to the terminal's reader to read it, or type the number if you already know it.")
    deleteTooltip: qsTr("Delete card")
    model: CardEnrolmentModel {
        id: cards
        objectName: "cardEnrolment"
        controller: DesktopScope.controller
    }

    DButton {
        objectName: "typeNumber"
        Layout.alignment: Qt.AlignHCenter
        kind: DButton.Kind.Ghost
        icon: "tune"
        text: qsTr("Type the number")
        enabled: cards.canAdd
        onClicked: typed.open()
    }

    CardNumberDialog {
        id: typed
        onSaved: number => cards.addTyped(number)
    }
}
