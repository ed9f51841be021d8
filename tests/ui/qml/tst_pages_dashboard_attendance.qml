import QtQuick
import QtTest
import Vantiro

// The Dashboard and Attendance pages against the (empty) simulated terminal: loading, the
// period control, "See all", the attendance presets, a cancelled custom range, the export
// button that needs a scan and the export dialog.
Item {
    id: top

    width: 1366
    height: 840

    Component {
        id: panelComponent

        UserAttendancePanel {
            width: 900
        }
    }

    Component {
        id: rootComponent

        DesktopRoot {
            anchors.fill: parent
        }
    }

    TestCase {
        id: test

        property Item root
        readonly property DeviceSession controller: DesktopScope.controller

        function initTestCase() {
            fixture.saveDevice("Front door", fixture.password)
            root = rootComponent.createObject(top)
            tryVerify(() => controller.connected, 15000)
        }

        function cleanupTestCase() {
            root.destroy()
        }

        function page(letter) {
            const loader = findChild(root, "page-" + letter + controller.generation)
            verify(loader, letter)
            tryVerify(() => loader.item !== null)
            return loader.item
        }

        // Presses Tab until the named button of `parent` has the focus, as someone at the
        // keyboard would; fails after a bounded number of presses.
        function tabTo(parent, name) {
            const target = findChild(item(parent, name), "tapArea")
            for (let i = 0; i < 60 && top.Window.activeFocusItem !== target; ++i)
                keyClick(Qt.Key_Tab)
            compare(top.Window.activeFocusItem, target, "Tab never reached " + name)
            return target
        }

        // Whether an item lies wholly inside the window, where it can be seen and clicked.
        function onScreen(it) {
            const y = it.mapToItem(top, 0, 0).y
            return y >= 0 && y + it.height <= top.height
        }

        function item(parent, name) {
            const found = findChild(parent, name)
            verify(found, name)
            return found
        }

        name: "DashboardAndAttendancePages"
        when: windowShown

        function test_a_dashboardLoadsAndShowsItsFigures() {
            const dashboard = page("d")
            tryVerify(() => dashboard.model.hasData, 10000)
            compare(dashboard.model.content.tiles.length, 4)
            compare(dashboard.model.content.tiles[0].label, "Present today")
            verify(dashboard.model.subtitle.startsWith("Front door · "))
            verify(item(dashboard, "trendChart").summary.startsWith("Attendance trend."))
            compare(item(dashboard, "trendChart").axisTop, 4) // no scans: the empty scale
            verify(!item(dashboard, "truncatedNote").visible)
        }

        function test_b_periodControlReloadsTheLongerPeriod() {
            const dashboard = page("d")
            const control = item(dashboard, "periodControl")
            control.selected(2) // the "30 days" segment
            compare(dashboard.model.period, 30)
            tryVerify(() => !dashboard.model.loading, 10000)
            compare(dashboard.model.content.trend.labels.length, 30)
        }

        function test_c_refreshIsReachableByTab() {
            const dashboard = page("d")
            item(dashboard, "periodControl").forceActiveFocus()
            tabTo(dashboard, "refreshButton")
            keyClick(Qt.Key_Return)
            verify(dashboard.model.loading)
            tryVerify(() => !dashboard.model.loading, 10000)
            verify(dashboard.model.hasData)
        }

        // "See all" sits below the fold: Tab scrolls the page to it.
        function test_d_seeAllOpensAttendance() {
            const dashboard = page("d")
            const seeAll = tabTo(dashboard, "seeAllButton")
            verify(onScreen(seeAll))
            mouseClick(seeAll)
            compare(root.shell.page, DesktopShellModel.Attendance)
            const attendance = page("a")
            tryVerify(() => attendance.model.loaded, 10000)
            compare(attendance.model.preset, 0)
            verify(!item(attendance, "exportButton").enabled) // no scans
            compare(attendance.model.tiles.length, 6)
        }

        function test_e_presetsReloadAndCustomCancelledChangesNothing() {
            const attendance = page("a")
            mouseClick(item(attendance, "preset2"))
            compare(attendance.model.preset, 2)
            tryVerify(() => !attendance.model.loading, 10000)
            const subtitle = attendance.model.subtitle

            mouseClick(item(attendance, "preset5"))
            const window = top.Window.window.contentItem
            tryVerify(() => findChild(window, "fromField") !== null)
            keyClick(Qt.Key_Escape)
            tryVerify(() => findChild(window, "fromField") === null)
            compare(attendance.model.preset, 2)
            compare(attendance.model.subtitle, subtitle)
        }

        function test_f_viewSwitchShowsTheSummary() {
            const attendance = page("a")
            attendance.model.view = 1
            compare(attendance.model.view, 1)
            attendance.model.identifiedOnly = false
            verify(!item(attendance, "identifiedOnly").checked)
        }

        // The Export button waits for a scan; the dialog itself opens over the page and Escape
        // ends it.
        // Every time: closing one dialog must not take the next one's component with it.
        function test_g_exportDialogOpensAndEscapeClosesIt() {
            const attendance = page("a")
            const window = top.Window.window.contentItem
            for (let i = 0; i < 2; ++i) {
                attendance.openExport()
                tryVerify(() => findChild(window, "formatControl") !== null)
                compare(findChild(window, "exportCounts").text, "0 scans · 0 daily records")
                keyClick(Qt.Key_Escape)
                tryVerify(() => findChild(window, "formatControl") === null)
            }
        }

        // The Users page names the person only after the panel is made.
        function test_h_personPanelLoadsThePersonItIsGivenLater() {
            const panel = panelComponent.createObject(top)
            verify(!panel.model.loaded)
            panel.employeeNo = "1"
            tryVerify(() => panel.model.loaded, 10000)
            compare(panel.model.errorText, "")
            panel.destroy()
        }

        // Last: the terminal holds a scan from here on.
        // A scan at the terminal reaches the figures on show by itself, without a Refresh.
        function test_z_aScanShowsWithoutRefresh() {
            root.shell.go(DesktopShellModel.Dashboard)
            const dashboard = page("d")
            tryVerify(() => dashboard.model.hasData && root.shell.liveText === "Live", 10000)
            const before = Number(dashboard.model.content.tiles[0].value)
            fixture.scan("41", "Ada Live")
            tryVerify(() => dashboard.model.content.recent.length > 0
                      && dashboard.model.content.recent[0].name === "Ada Live", 1000)
            compare(Number(dashboard.model.content.tiles[0].value), before + 1)
            const indicator = findChild(root, "liveText")
            verify(indicator && indicator.visible)
            compare(indicator.text, "Live")
        }

        // A scan that arrives while the operator reads further down the scans keeps their place:
        // the row at the top of the table and the current row stay the same scans.
        function test_z_bALiveScanKeepsTheReadersPlace() {
            root.shell.go(DesktopShellModel.Attendance)
            const attendance = page("a")
            attendance.model.view = 0
            mouseClick(item(attendance, "preset2")) // the last seven days, today included
            tryVerify(() => attendance.model.loaded && !attendance.model.loading, 10000)
            const table = item(item(attendance, "scansTable"), "tableRows")
            for (let i = 0; i < 40; ++i)
                fixture.scan(String(100 + i), "Reader " + i)
            tryVerify(() => table.count >= 41, 5000)

            table.positionViewAtIndex(20, ListView.Beginning)
            table.currentIndex = 25
            const topRow = table.indexAt(10, table.contentY + 10)
            verify(topRow > 0)
            const count = table.count
            fixture.scan("41", "Ada Late")
            tryVerify(() => table.count === count + 1, 2000)
            // The list lays its rows out again on its next polish.
            tryVerify(() => table.indexAt(10, table.contentY + 10) === topRow + 1, 1000)
            compare(table.currentIndex, 26)
        }
    }
}
