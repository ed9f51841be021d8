import QtQuick
import QtTest
import Vantiro

Item {
    width: 600
    height: 700

    ErrorView {
        id: view
        anchors.fill: parent
        message: "Can't reach 127.0.0.1. Check the IP address, port and Wi-Fi."
    }

    SignalSpy {
        id: retries
        target: view
        signalName: "retryRequested"
    }

    ErrorView {
        id: connectFailed
        anchors.fill: parent
        visible: false
        embedded: true
    }

    // Stands in for a view-model: the panel shows its failure and retries through it.
    QtObject {
        id: fakeModel
        property string errorText: "The device rejected the username or password."
        property int errorKind: ControlRules.ErrorAuth
        property int tries: 0
        function retry() { tries += 1 }
    }

    TestCase {
        name: "ErrorView"
        when: windowShown

        function init() {
            view.visible = true
            connectFailed.visible = false
            retries.clear()
        }

        function text(name, panel) {
            return findChild(panel ?? view, name).text
        }

        function test_variants_data() {
            return [
                { tag: "rejected login", kind: ControlRules.ErrorAuth, title: "Login rejected",
                  button: "Try again anyway", note: true },
                { tag: "unreachable", kind: ControlRules.ErrorUnreachable,
                  title: "Can't reach the device", button: "Retry", note: false },
                { tag: "other", kind: ControlRules.ErrorOther, title: "Something went wrong",
                  button: "Retry", note: false }
            ]
        }

        function test_variants(data) {
            view.kind = data.kind
            compare(text("title"), data.title)
            compare(text("retryButton"), data.button)
            compare(findChild(view, "note").visible, data.note)
            compare(text("message"), view.message)

            mouseClick(findChild(view, "retryButton"))
            compare(retries.count, 1)
        }

        function test_retryWithAModelRetriesThroughIt() {
            view.visible = false
            connectFailed.visible = true
            connectFailed.model = fakeModel
            compare(text("message", connectFailed), fakeModel.errorText)
            compare(text("title", connectFailed), "Login rejected")
            mouseClick(findChild(connectFailed, "retryButton"))
            compare(fakeModel.tries, 1)
        }
    }
}
