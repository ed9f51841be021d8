import QtQuick
import Vantiro

// A person's round avatar: the face photo from the terminal when the person has one, else the
// initial of the name. Photos load by themselves and fail quietly to an image icon.
Item {
    id: root

    // The DeviceSession whose connection serves the photo.
    property QtObject controller: DesktopScope.controller
    // employeeNo, name, numOfFace, faceURL, as list models hand them out.
    property var person: ({})
    property real radius: 22

    readonly property bool hasFace: (person.numOfFace ?? 0) > 0
    readonly property real ring: hasFace ? 4 : 0

    implicitWidth: 2 * radius + 2 * ring
    implicitHeight: implicitWidth
    Accessible.role: Accessible.Graphic
    Accessible.name: person.name ?? ""

    Rectangle {
        anchors.fill: parent
        visible: root.hasFace
        radius: width / 2
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Pal.gradientStart }
            GradientStop { position: 1; color: Pal.gradientEnd }
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: 2
            radius: width / 2
            color: Pal.card
        }
    }

    Rectangle {
        id: disc
        anchors.centerIn: parent
        width: 2 * root.radius
        height: width
        radius: root.radius
        color: Pal.selected

        FaceImage {
            id: photo
            anchors.fill: parent
            controller: root.controller
            person: root.person
        }
        DSpinner {
            anchors.centerIn: parent
            visible: photo.loading
            size: 0.7 * root.radius
            color: Pal.accent
        }
        DIcon {
            anchors.centerIn: parent
            visible: root.hasFace && !photo.loading && !photo.hasImage
            name: "image"
            size: 0.95 * root.radius
            color: Pal.muted
        }
        Text {
            anchors.centerIn: parent
            visible: !root.hasFace
            text: ControlRules.initialOf(root.person.name ?? "")
            color: Pal.accent
            font.pixelSize: Math.round(0.8 * root.radius)
            font.weight: Font.DemiBold
        }
    }
}
