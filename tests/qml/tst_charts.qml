import QtQuick
import QtTest
import Kestil.Shell
import Kestil.Charts
import Kestil.Gallery

// The gallery's chart tab driven with the mouse: taps move the read-out between charts, a press
// held long drags it, and the legend selects and clears a series; the bar chart's read-out
// follows presses, held presses and their moves, and a new bar chart starts without one.
Item {
    id: host
    width: 1900
    height: 1060

    Component { id: galleryComponent; ControlGallery { anchors.fill: parent } }
    Component {
        id: laterComponent
        ChartLine {
            hours: 2
            size: Qt.size(615, 250)
            isIaq: true
            chartId: "later"
        }
    }

    Component {
        id: newBarComponent
        ChartBar {
            unit: "kWh"
            size: Qt.size(615, 280)
        }
    }

    TestCase {
        name: "Charts"
        when: windowShown

        property var gallery: null
        property var page: null

        function init() {
            gallery = createTemporaryObject(galleryComponent, host, { startTab: 3 })
            tryVerify(() => gallery.charts.item !== null)
            page = gallery.charts.item
            waitForRendering(page)
        }

        function chart(name) {
            const c = findChild(page, name)
            verify(c !== null, name)
            return c
        }

        // The x of the middle of slot i of an air-quality chart.
        function slotX(c, slots, i) {
            return 40 + (c.width - 88) / slots * (i + 0.5)
        }

        function rowsOf(c) {
            const out = c.readOut()
            return out.length === 0 ? [] : out[out.length - 1].rows
        }

        function test_taps_move_the_read_out_between_charts() {
            const a = chart("chartCo2"), b = chart("chartPm25"), touched = chart("chartTouched")
            // The tab opens with a touch on its six-hour chart only.
            compare(touched.readOut().length, 1)
            compare(touched.readOut()[0].title, "01-15 10:40")
            compare(a.readOut().length, 0)

            mouseClick(a, slotX(a, 24, 5), 120)
            compare(a.tappedChartId, "co2")
            compare(b.tappedChartId, "co2")
            compare(a.readOut().length, 1)
            compare(a.readOut()[0].title, "")
            compare(a.readOut()[0].panel.height, 35)
            const first = rowsOf(a)
            compare(first.length, 1)
            compare(b.readOut().length, 0)
            compare(touched.readOut().length, 0)

            // A second tap on the same chart keeps the read-out there, at the new slot.
            mouseClick(a, slotX(a, 24, 12), 120)
            compare(a.readOut().length, 1)
            verify(rowsOf(a)[0] !== first[0])

            mouseClick(b, slotX(b, 120, 60), 120)
            compare(a.readOut().length, 0)
            compare(b.readOut().length, 1)
            compare(ChartState.tappedChartId.value, "pm25")

            // A chart made now has heard of no tap: with its own id it shows nothing.
            const later = createTemporaryObject(laterComponent, host, { series: page.samples.co2,
                                                                        start: page.samples.afternoon })
            compare(later.tappedChartId, "")
            compare(later.readOut().length, 0)
            verify(ChartState.lineOffset.value.x > 0)
        }

        function test_a_held_press_drags_the_read_out() {
            const a = chart("chartCo2")
            const b = chart("chartPm25")
            // A long press is no tap: on a chart not tapped it moves the touch for the tapped one.
            mouseClick(a, slotX(a, 120, 30), 120)
            mousePress(b, slotX(b, 120, 50), 120)
            wait(Qt.styleHints.mousePressAndHoldInterval + 150)
            fuzzyCompare(ChartState.lineOffset.value.x, slotX(b, 120, 50), 1)
            compare(ChartState.tappedChartId.value, "co2")
            compare(b.readOut().length, 0)
            compare(a.readOut().length, 1)
            mouseRelease(b, slotX(b, 120, 50), 120)

            mouseClick(b, slotX(b, 120, 10), 120)
            mousePress(b, slotX(b, 120, 10), 120)
            wait(Qt.styleHints.mousePressAndHoldInterval + 150)
            const held = rowsOf(b)
            compare(held.length, 1)
            mouseMove(b, slotX(b, 120, 90), 130)
            fuzzyCompare(ChartState.lineOffset.value.x, slotX(b, 120, 90), 1)
            verify(rowsOf(b)[0] !== held[0])
            // Past the plot's left end an air-quality chart matches no slot.
            mouseMove(b, 10, 130)
            compare(b.readOut().length, 0)
            mouseRelease(b, 10, 130)
            // Without the hold a move is no drag, and the press is no tap: the touch stays.
            mousePress(b, slotX(b, 120, 20), 120)
            mouseMove(b, slotX(b, 120, 40), 120)
            mouseRelease(b, slotX(b, 120, 40), 120)
            compare(ChartState.lineOffset.value.x, 10)
        }

        // The x of the middle of column i of the day's meters (24 columns, wide margins).
        function columnX(c, i) {
            const column = (c.width - 126 - 8 * 24) / 24
            return 54 + i * (column + 8) + column / 2
        }

        function test_bar_read_out_follows_the_mouse() {
            verify(page.scrollTo("barCharts"))
            const c = chart("chartMeters")
            waitForRendering(c)
            // The tab opens touched at 19:00: three meters and the total, the box at the left.
            let out = c.readOut()
            compare(out.rows.length, 4)
            compare(out.rows[3], "30.45")
            compare(out.veils, 3 * 23)
            const plot = c.width - 126
            fuzzyCompare(out.box.x, 54 + plot / 4 - 50, 0.01)

            // A press on 03:00 moves it there; the box goes to the right.
            mouseClick(c, columnX(c, 3), 150)
            fuzzyCompare(ChartState.barOffset.value.x, columnX(c, 3), 1)
            out = c.readOut()
            compare(out.rows, ["0.3", "0.05", "0.37", "2.79"])
            fuzzyCompare(out.box.x, 54 + 3 * plot / 4 - 50, 0.01)

            // A press held long follows the pointer; the gap between columns reads nothing.
            mousePress(c, columnX(c, 5), 150)
            wait(Qt.styleHints.mousePressAndHoldInterval + 150)
            compare(c.readOut().rows.length, 4)
            mouseMove(c, columnX(c, 14), 160)
            fuzzyCompare(ChartState.barOffset.value.x, columnX(c, 14), 1)
            compare(c.readOut().rows[0], "2.54")
            mouseMove(c, columnX(c, 14) + (plot - 8 * 24) / 48 + 4, 160)
            out = c.readOut()
            compare(out.rows.length, 0)
            compare(out.box, undefined)
            mouseRelease(c, columnX(c, 15), 160)
            // Without the hold a move does not drag it, and the press is no tap.
            const before = ChartState.barOffset.value.x
            mousePress(c, columnX(c, 8), 150)
            mouseMove(c, columnX(c, 12), 150)
            mouseRelease(c, columnX(c, 12), 150)
            compare(ChartState.barOffset.value.x, before)
            mouseClick(c, columnX(c, 8), 150)
            fuzzyCompare(ChartState.barOffset.value.x, columnX(c, 8), 1)

            // The legend's second entry fades the other bars, and their rows.
            const legendEntry = findChild(c.parent, "chartLegend1")
            mouseClick(legendEntry)
            compare(ChartState.legendSelection.value, 1)
            out = c.readOut()
            compare(out.colors[0].a, 0.5)
            compare(out.colors[1].a, 1)
            mouseClick(legendEntry)
            compare(ChartState.legendSelection.value, null)

            // A new view starts at (0, 0), and so the day's chart shows no read-out either.
            const later = createTemporaryObject(newBarComponent, host,
                                                { series: page.samples.meters })
            compare(ChartState.barOffset.value, Qt.point(0, 0))
            compare(later.readOut().rows.length, 0)
            compare(c.readOut().veils, 0)
            compare(later.xLabels.length, 24)
            compare(later.xLabels[0], "00")
        }

        function test_legend_taps_select_and_clear() {
            const selection = ChartState.legendSelection
            compare(selection.value, null)
            mouseClick(findChild(page, "chartLegend2"))
            compare(selection.value, 2)
            mouseClick(findChild(page, "chartLegend0"))
            compare(selection.value, 0)
            mouseClick(findChild(page, "chartLegend0"))
            compare(selection.value, null)
            // Space on a focused entry is a tap.
            const entry = findChild(page, "chartLegend1")
            entry.forceActiveFocus()
            let frame = null
            for (let i = 0; i < entry.children.length; ++i)
                if (entry.children[i].activated !== undefined)
                    frame = entry.children[i]
            frame.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(selection.value, 1)
            keyClick(Qt.Key_Return)
            compare(selection.value, null)
        }
    }
}
