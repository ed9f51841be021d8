import QtQuick
import QtTest
import Vantiro

Item {
    width: 500
    height: 300

    Column {
        width: parent.width
        MeterRow {
            id: meter
            width: parent.width
            icon: "sensor"
            label: "Storage"
            value: "75%"
            info: "Events the terminal keeps before it overwrites the oldest."
        }
        MeterRow {
            id: plain
            width: parent.width
            icon: "sensor"
            label: "CPU"
            value: "12%"
        }
    }

    TestCase {
        name: "MeterRow"
        when: windowShown

        function test_barColour_data() {
            return [
                { tag: "0.749", fraction: 0.749, colour: Pal.brand },
                { tag: "0.75", fraction: 0.75, colour: Pal.warning },
                { tag: "0.9", fraction: 0.9, colour: Pal.danger }
            ]
        }

        function test_barColour(data) {
            meter.fraction = data.fraction
            verify(Qt.colorEqual(meter.barColor, data.colour))
            verify(findChild(meter, "bar").visible)
        }

        function test_tapTogglesTheInfoTextOnlyWhereThereIsOne() {
            const info = findChild(meter, "infoText")
            verify(!info.visible)
            mouseClick(meter, 20, 20)
            verify(info.visible)
            mouseClick(meter, 20, 20)
            verify(!info.visible)

            mouseClick(plain, 20, 20)
            verify(!plain.infoOpen)
        }
    }
}
