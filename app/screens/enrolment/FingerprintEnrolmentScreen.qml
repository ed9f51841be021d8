import QtQuick
import Vantiro

// One person's fingerprints: scanned on the terminal into a free slot, or deleted.
EnrolmentView {
    id: root

    property alias employeeNo: fingers.employeeNo
    property alias name: fingers.name
    property alias followOn: fingers.followOn
    property alias knownCount: fingers.knownCount

    title: qsTr("Fingerprints")
    icon: "fingerprint"
    waitingText: qsTr("Place your finger on the terminal's fingerprint sensor. Follow the prompts on the device screen; it may ask you to lift and press the same finger a few times.")
    helpText: qsTr("You scan on the terminal itself. The app picks a free slot automatically, so nothing is overwritten.")
    deleteTooltip: qsTr("Delete fingerprint")
    model: FingerprintEnrolmentModel {
        id: fingers
        objectName: "fingerprintEnrolment"
        controller: DesktopScope.controller
    }
}
