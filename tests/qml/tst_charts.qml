import QtQuick
import QtTest
import Kestil.Shell
import Kestil.Charts
import Kestil.Gallery

// The gallery's chart tab driven with the mouse: taps move the read-out between charts, a press
// held long drags it, and the legend selects and clears a series.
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

            // A fresh touch provider at (0, 0) clears every read-out.
            ChartState.forgetLineTouch()
            compare(ChartState.lineOffset.value, Qt.point(0, 0))
            compare(b.readOut().length, 0)
            mouseClick(b, slotX(b, 120, 30), 120)
            compare(b.readOut().length, 1)
        }

        function test_a_held_press_drags_the_read_out() {
            const b = chart("chartPm25")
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
            // Without the hold a move is no drag.
            mousePress(b, slotX(b, 120, 20), 120)
            mouseMove(b, slotX(b, 120, 40), 120)
            fuzzyCompare(ChartState.lineOffset.value.x, slotX(b, 120, 20), 1)
            mouseRelease(b, slotX(b, 120, 40), 120)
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
