import QtQuick

// A line icon drawn from a 24-unit path, so it takes any colour and size. Icons are named by
// meaning; an unknown name draws nothing rather than a wrong picture. Each is rendered as a
// small SVG image at its own size: smooth on every scene graph backend, clipped like any image,
// and shared between icons of the same name, colour and size. (As a shape it needed a
// multisampled layer to look smooth, and on the software scene graph a layered shape crashed
// after its popup closed and opened again, and an unlayered one drew past its clip.)
Item {
    id: root

    property string name
    property real size: 24
    property color color: "black"
    // Filled look for the selected state: the outline over a tint of its own colour.
    property bool filled: false

    readonly property var paths: ({
        "add": "M12 5v14M5 12h14",
        "arrowBack": "M19 12H5M11 6l-6 6l6 6",
        "check": "M5 12.5l5 5l9-10",
        "chevronDown": "M6 9l6 6l6-6",
        "chip": "M7 7h10v10H7zM10 10h4v4h-4zM9 3v4M15 3v4M9 17v4M15 17v4M3 9h4M3 15h4M17 9h4M17 15h4",
        "close": "M6 6l12 12M18 6L6 18",
        "camera": "M3 8h4l2-3h6l2 3h4v11H3zM12 10a3.5 3.5 0 1 0 0 7a3.5 3.5 0 1 0 0-7z",
        "cloudDownload": "M7 18a4.5 4.5 0 0 1-.5-9A6 6 0 0 1 18 8a4 4 0 0 1 0 8M12 11v9M9 17l3 3l3-3",
        "contactless": "M3 6h18v12H3zM3 10h18M7 15h4",
        "copy": "M9 9h11v11H9zM15 9V4H4v11h5",
        "dashboard": "M4 4h7v9H4zM13 4h7v5h-7zM13 11h7v9h-7zM4 15h7v5H4z",
        "delete": "M4 7h16M10 11v6M14 11v6M6 7l1 13h10l1-13M9 7V4h6v3",
        "devices": "M3 5h13v10H3zM1 18h15M18 9h5v11h-5z",
        "door": "M6 3h12v18H6zM3 21h18M14.5 12h.01",
        "download": "M12 4v11M7 10l5 5l5-5M5 20h14",
        "edit": "M4 20h4L19 9l-4-4L4 16zM13 7l4 4",
        "event": "M4 6h16v14H4zM4 10h16M8 3v4M16 3v4M8 14h5M8 17h8",
        "face": "M4 8V6a2 2 0 0 1 2-2h2M16 4h2a2 2 0 0 1 2 2v2M20 16v2a2 2 0 0 1-2 2h-2"
            + "M8 20H6a2 2 0 0 1-2-2v-2M9 10h.01M15 10h.01M9.5 15a3.5 3.5 0 0 0 5 0",
        "fingerprint": "M4 8a9 9 0 0 1 16 0M6.5 11a5.5 5.5 0 0 1 11 0v1.5"
            + "M9 11a3 3 0 0 1 6 0v1.5a9 9 0 0 0 1.2 4.5M12 11v3a7 7 0 0 0 1.8 5"
            + "M6.5 14a10 10 0 0 0 1.7 5",
        "hourglass": "M6 3h12M6 21h12M7 3c0 5 10 5 10 9s-10 4-10 9M17 3c0 5-10 5-10 9s10 4 10 9",
        "image": "M4 5h16v14H4zM4 16l5-5l4 4l3-3l4 4M15.5 8.5h.01",
        "info": "M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18zM12 11v6M12 7.5h.01",
        "link": "M10 14a4 4 0 0 0 5.7 0l3-3a4 4 0 0 0-5.7-5.7l-1 1M14 10a4 4 0 0 0-5.7 0l-3 3a4 4 0 0 0 5.7 5.7l1-1",
        "linkOff": "M10 14a4 4 0 0 0 5.7 0l3-3a4 4 0 0 0-5.7-5.7l-1 1M14 10a4 4 0 0 0-5.7 0l-3 3a4 4 0 0 0 5.7 5.7l1-1M3 3l18 18",
        "lock": "M6 11h12v9H6zM8.5 11V8a3.5 3.5 0 0 1 7 0v3",
        "minus": "M5 12h14",
        "people": "M9 11a3.5 3.5 0 1 0 0-7a3.5 3.5 0 1 0 0 7zM2.5 20a6.5 6.5 0 0 1 13 0"
            + "M16 4.5a3.5 3.5 0 0 1 0 6.5M18 14a6 6 0 0 1 3.5 6",
        "personOff": "M12 12a4 4 0 1 0 0-8a4 4 0 1 0 0 8zM4 21a8 8 0 0 1 12.5-6.6M16 17l5 5M21 17l-5 5",
        "person": "M12 12a4 4 0 1 0 0-8a4 4 0 1 0 0 8zM4 21a8 8 0 0 1 16 0",
        "radar": "M12 3a9 9 0 1 0 9 9M12 7a5 5 0 1 0 5 5M12 12l7-7",
        "refresh": "M20 11a8 8 0 1 0-2.3 6.3M20 4v7h-7",
        "router": "M3 13h18v6H3zM7 16h.01M11 16h.01M12 13V9M8.5 7a5 5 0 0 1 7 0"
            + "M6 4.5a8.5 8.5 0 0 1 12 0",
        "schedule": "M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18zM12 7v5l3.5 2",
        "search": "M10.5 4a6.5 6.5 0 1 0 0 13a6.5 6.5 0 1 0 0-13zM15.5 15.5L20 20",
        "sensor": "M12 10a2 2 0 1 0 0 4a2 2 0 1 0 0-4zM7.8 16.2a6 6 0 0 1 0-8.4"
            + "M16.2 7.8a6 6 0 0 1 0 8.4M4.9 19.1a10 10 0 0 1 0-14.2"
            + "M19.1 4.9a10 10 0 0 1 0 14.2",
        "shield": "M12 3l8 3v6c0 4.5-3.4 8.2-8 9c-4.6-.8-8-4.5-8-9V6zM9 12l2 2l4-4",
        "speed": "M4 18a9 9 0 1 1 16 0M12 14l4-5M12 14h.01",
        "star": "M12 3.5l2.6 5.3l5.9.9l-4.3 4.1l1 5.8l-5.2-2.7l-5.2 2.7l1-5.8l-4.3-4.1l5.9-.9z",
        "tag": "M3 12V4h8l10 10l-8 8zM7.5 7.5h.01",
        "trendDown": "M3 7l6 6l4-4l8 8M21 11v6h-6",
        "trendUp": "M3 17l6-6l4 4l8-8M21 13V7h-6",
        "tune": "M4 6h10M18 6h2M4 12h4M12 12h8M4 18h12M20 18h0M16 4v4M10 10v4M18 16v4",
        "unlock": "M6 11h12v9H6zM8.5 11V8a3.5 3.5 0 0 1 6.8-1.2",
        "upload": "M12 20V9M7 14l5-5l5 5M5 4h14",
        "warning": "M12 4l9.5 16h-19zM12 10v4M12 17h.01",
        "wifiOff": "M2 8.5a15 15 0 0 1 5-3M10.5 4.6a15 15 0 0 1 11.5 3.9"
            + "M5 12a10 10 0 0 1 4-2.5M15 10a10 10 0 0 1 4 2M8.5 15.5a5 5 0 0 1 7 0"
            + "M12 19.5h.01M3 3l18 18"
    })

    implicitWidth: size
    implicitHeight: size

    Image {
        readonly property string path: root.paths[root.name] ?? ""
        readonly property string paint: "rgb(%1,%2,%3)".arg(Math.round(root.color.r * 255))
                                                       .arg(Math.round(root.color.g * 255))
                                                       .arg(Math.round(root.color.b * 255))

        anchors.fill: parent
        visible: path !== ""
        sourceSize: Qt.size(Math.ceil(root.size), Math.ceil(root.size))
        source: visible
            ? "data:image/svg+xml;base64," + Qt.btoa(
                  "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' stroke-width='2'"
                  + " stroke-linecap='round' stroke-linejoin='round' stroke='" + paint
                  + "' stroke-opacity='" + root.color.a + "' fill='" + paint
                  + "' fill-opacity='" + (root.filled ? 0.22 * root.color.a : 0)
                  + "'><path d='" + path + "'/></svg>")
            : ""
    }
}
