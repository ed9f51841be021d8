import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vantiro

// Adds a found terminal or edits a saved one; the login is proven before anything is saved.
// Shown with DeviceForms (or Dialogs.showScreenDialog); finishes with the saved entry.
Rectangle {
    id: root

    // The dialog that shows the screen is named by it.
    readonly property string title: form.title

    property alias controller: form.controller
    property alias deviceId: form.deviceId
    property alias foundDevice: form.foundDevice
    readonly property DeviceFormModel model: form
    // The dialog may be left only while nothing runs.
    readonly property bool closable: form.phase === DeviceFormModel.Idle
    readonly property bool hasUnsavedChanges: form.edited && closable
    property bool usernameUnlocked: false

    signal finished(var result)

    color: Pal.card
    radius: 24
    clip: true

    DeviceFormModel {
        id: form

        controller: DesktopScope.controller
        onFinished: config => root.finished(config)
        onPasswordFocusRequested: root.focusPassword()
        onScrollToTopRequested: root.scrollTo(0)
        onCertificateConfirmationRequested: {
            Dialogs.confirm(root, qsTr("Trust the new certificate?"), form.certificateQuestion,
                            qsTr("Trust"), false).then(ok => {
                if (ok)
                    form.trustCertificate()
            })
        }
    }

    // Whoever opens the form sets its entry after it was made, so the first field is chosen
    // once that has happened.
    Timer {
        running: true
        interval: 1
        onTriggered: form.isNew ? nameField.field.forceActiveFocus() : root.focusPassword()
    }

    // The password sits near the end of the form: on a short window the form scrolls as little
    // as brings it, and the button under it when that still fits, into sight. The title, or the
    // banner of a failed attempt, stays above it whenever both fit.
    function focusPassword() {
        passwordField.field.forceActiveFocus()
        const top = errorBanner.visible ? errorBanner.y : 0
        const below = item => column.y + item.y + item.height + 16 - scroller.height
        const withButton = below(connectButton)
        root.scrollTo(withButton <= top ? withButton : below(passwordField))
    }

    function scrollTo(y) {
        scroll.stop()
        scroll.to = Math.max(0, Math.min(y, scroller.contentHeight - scroller.height))
        scroll.restart()
    }

    NumberAnimation {
        id: scroll
        target: scroller
        property: "contentY"
        duration: 300
        easing.type: Easing.OutCubic
    }

    // The back button and title stay in place while the form scrolls: Edit opens at its
    // password, near the end, and the way back stays in sight.
    Item {
        id: header
        x: 24
        y: 20
        width: parent.width - 48
        height: 40
        SquareButton {
            objectName: "backButton"
            icon: "arrowBack"
            tooltip: qsTr("Back")
            enabled: root.closable
            onClicked: root.finished(undefined)
        }
        Text {
            anchors.centerIn: parent
            text: form.title
            font.pixelSize: 18
            font.weight: Font.Bold
            color: Pal.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        anchors.topMargin: header.y + header.height + 14
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        enabled: form.phase === DeviceFormModel.Idle
        QQC.ScrollBar.vertical: QQC.ScrollBar {}

        ColumnLayout {
            id: column

            x: 24
            width: scroller.width - 48
            spacing: 14

            Rectangle {
                id: errorBanner
                objectName: "errorBanner"
                Layout.fillWidth: true
                visible: form.errorText !== ""
                implicitHeight: bannerColumn.implicitHeight + 28
                radius: 16
                color: Qt.rgba(Pal.danger.r, Pal.danger.g, Pal.danger.b, 0.12)

                ColumnLayout {
                    id: bannerColumn
                    x: 14
                    y: 14
                    width: parent.width - 28
                    spacing: 4

                    RowLayout {
                        spacing: 8
                        DIcon {
                            name: "wifiOff"
                            size: 18
                            color: Pal.danger
                        }
                        Text {
                            text: qsTr("Couldn't connect")
                            font.pixelSize: 14
                            font.weight: Font.Bold
                            color: Pal.danger
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                    }
                    Text {
                        objectName: "errorText"
                        Layout.fillWidth: true
                        text: form.errorText
                        wrapMode: Text.Wrap
                        font.pixelSize: 13
                        color: Pal.text
                        Accessible.role: Accessible.AlertMessage
                        Accessible.name: text
                    }
                    DButton {
                        objectName: "saveAnywayButton"
                        visible: form.canSaveAnyway
                        kind: DButton.Kind.Ghost
                        compact: true
                        text: qsTr("Save anyway")
                        onClicked: form.saveAnyway()
                    }
                    DButton {
                        objectName: "trustCertificateButton"
                        visible: form.certificateQuestion !== ""
                        kind: DButton.Kind.Ghost
                        compact: true
                        text: qsTr("Check the new certificate")
                        onClicked: form.certificateConfirmationRequested()
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: heroColumn.implicitHeight + 36
                radius: 22
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Pal.gradientStart }
                    GradientStop { position: 1; color: Pal.gradientEnd }
                }

                ColumnLayout {
                    id: heroColumn
                    anchors.centerIn: parent
                    width: parent.width - 36
                    spacing: 8

                    GlassPanel {
                        Layout.alignment: Qt.AlignHCenter
                        DeviceImage {
                            size: 120
                        }
                    }
                    Text {
                        objectName: "heroTitle"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        text: form.heroTitle
                        color: "white"
                        font.pixelSize: 20
                        font.weight: Font.Bold
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Text {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: form.heroAddress
                        color: Qt.rgba(1, 1, 1, 0.85)
                        font.pixelSize: 13
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    StatusPill {
                        Layout.alignment: Qt.AlignHCenter
                        text: form.heroPill
                        icon: form.isNew ? "check" : "devices"
                        foreground: "white"
                        background: form.isNew ? Qt.rgba(0.2, 0.75, 0.4, 0.55) : Qt.rgba(1, 1, 1, 0.18)
                    }
                }
            }

            SectionLabel {
                label: qsTr("Name")
            }
            InputField {
                id: nameField
                objectName: "nameField"
                Layout.fillWidth: true
                label: qsTr("Device name")
                hint: qsTr("e.g. Front door")
                text: form.name
                error: form.nameError !== ""
                helper: form.nameError
                field.inputMethodHints: Qt.ImhPreferUppercase
                onEdited: value => form.name = value
                field.onAccepted: connectButton.clicked()
            }

            SectionLabel {
                visible: form.addressEditable
                label: qsTr("Address")
            }
            RowLayout {
                Layout.fillWidth: true
                visible: form.addressEditable
                spacing: 12

                InputField {
                    objectName: "hostField"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    label: qsTr("IP address")
                    hint: qsTr("e.g. 192.168.1.64")
                    text: form.host
                    error: form.hostError !== ""
                    helper: form.hostError
                    field.inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    onEdited: value => form.host = value
                    field.onAccepted: connectButton.clicked()
                }
                InputField {
                    objectName: "portField"
                    Layout.preferredWidth: 120
                    Layout.alignment: Qt.AlignTop
                    label: qsTr("Port")
                    text: form.port
                    error: form.portError !== ""
                    helper: form.portError
                    field.inputMethodHints: Qt.ImhDigitsOnly
                    onEdited: value => form.port = value
                    field.onAccepted: connectButton.clicked()
                }
            }
            RowLayout {
                Layout.fillWidth: true
                visible: form.addressEditable
                spacing: 12

                // One line: a wrapping text's height, taken at a narrow width, set the switch
                // half a row below it.
                Text {
                    Layout.fillWidth: true
                    text: qsTr("The terminal's web pages use HTTPS")
                    elide: Text.ElideRight
                    font.pixelSize: 14
                    color: Pal.text
                    Accessible.ignored: true
                }
                QQC.Switch {
                    id: httpsSwitch
                    objectName: "httpsSwitch"
                    checked: form.https
                    readonly property string accessibleName: qsTr("Use HTTPS")
                    Accessible.description: qsTr("The terminal's web pages use HTTPS")
                    onToggled: form.https = checked

                    DFocusRing {
                        shown: httpsSwitch.visualFocus
                        controlRadius: height / 2
                    }
                }
            }

            SectionLabel {
                label: qsTr("Login")
            }
            InputField {
                id: usernameField
                objectName: "usernameField"
                Layout.fillWidth: true
                label: qsTr("Device username")
                text: form.username
                field.readOnly: !root.usernameUnlocked
                error: form.usernameError !== ""
                helper: form.usernameError !== "" ? form.usernameError
                    : root.usernameUnlocked ? "" : qsTr("username is usually 'admin'")
                onEdited: value => form.username = value
                field.onAccepted: connectButton.clicked()

                SquareButton {
                    objectName: "usernameLockButton"
                    size: 36
                    icon: root.usernameUnlocked ? "check" : "edit"
                    tooltip: root.usernameUnlocked ? qsTr("Lock username") : qsTr("Edit username")
                    onClicked: {
                        root.usernameUnlocked = !root.usernameUnlocked
                        if (root.usernameUnlocked)
                            usernameField.field.forceActiveFocus()
                    }
                }
            }
            InputField {
                id: passwordField
                objectName: "passwordField"
                property bool hidden: true

                Layout.fillWidth: true
                label: qsTr("Device password")
                hint: form.passwordHint
                text: form.password
                field.echoMode: hidden ? TextInput.Password : TextInput.Normal
                field.inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                error: form.passwordError !== ""
                helper: form.passwordError
                onEdited: value => form.password = value
                field.onAccepted: connectButton.clicked()

                SquareButton {
                    objectName: "passwordEyeButton"
                    size: 36
                    icon: passwordField.hidden ? "face" : "lock"
                    tooltip: passwordField.hidden ? qsTr("Show password") : qsTr("Hide password")
                    onClicked: passwordField.hidden = !passwordField.hidden
                }
            }

            Text {
                Layout.fillWidth: true
                visible: !form.isNew
                text: qsTr("The address updates by itself if the terminal gets a new IP address "
                           + "from your router.")
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: Pal.muted
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                Layout.fillWidth: true
                text: qsTr("Enter the activation password created during the first setup of the "
                           + "device. A wrong password counts toward the device's lock-out limit.")
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: Pal.muted
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            GradientButton {
                id: connectButton
                objectName: "connectButton"
                Layout.fillWidth: true
                Layout.topMargin: 6
                text: form.mainButtonText
                icon: form.isNew ? "contactless" : "check"
                onClicked: {
                    root.forceActiveFocus()
                    form.connectDevice()
                }
            }
        }
    }

    DeviceFormOverlay {
        anchors.fill: parent
        radius: root.radius
        form: form
    }
}
