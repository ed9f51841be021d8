import QtQuick
import QtTest
import Vantiro

Rectangle {
    id: root
    width: 400
    height: 300
    color: "white"

    // Strong enough that every pixel of the falloff shows in 8 bits.
    DShadow {
        id: shadow
        x: 100
        y: 60
        width: 200
        height: 100
        radius: 16
        strength: 0.6
        offsetY: 8
        spread: 24
    }

    TestCase {
        name: "DShadow"
        when: windowShown

        function brightnessBelow(image, x) {
            const column = []
            for (let y = 60 + 100; y < 300; ++y)
                column.push(image.red(x, y))
            return column
        }

        function test_fallsOffSmoothlyToNothing_data() {
            return [{ tag: "plain", cutOut: false }, { tag: "cut out", cutOut: true }]
        }

        function test_fallsOffSmoothlyToNothing(data) {
            shadow.cutOut = data.cutOut
            const image = grabImage(root)
            const column = brightnessBelow(image, 200)
            verify(column[0] < 200, "dark just below the surface: " + column[0])
            for (let i = 1; i < column.length; ++i)
                verify(column[i] >= column[i - 1], "no step back at " + i + ": " + column)
            // Gone before it could end in an edge, and nothing but the background beside it.
            compare(column[8 + 24 + 2], 255)
            compare(image.red(100 - 24 - 2, 110), 255)
            compare(image.red(200, 60 - 24), 255)
            // Under the surface: shadow only when it is not cut out.
            compare(image.red(200, 110) === 255, data.cutOut)
        }

        function test_followsTheSurfaceSize() {
            shadow.cutOut = true
            compare(grabImage(root).red(360, 110), 255)
            shadow.width = 250
            const image = grabImage(root)
            verify(image.red(360, 110) < 255, "reaches the moved right edge")
            compare(image.red(330, 110), 255)
            shadow.width = 200
        }
    }
}
