import QtQuick
import QtTest
import Kestil.Shell
import Kestil.Controls

// Frames, tabs, swipable sections and position dots.
Item {
    id: host
    width: 600
    height: 700

    TestCase {
        name: "FramesTabsSections"
        when: windowShown

        Component { id: intProvider; OwnIntProvider {} }
        Component { id: dots; PositionIndication {} }
        Component { id: tabs; TabSelection { width: 400 } }
        Component {
            id: frame
            PartsFrame {
                Rectangle { width: 50; height: 30 }
                Rectangle { width: 50; height: 20 }
            }
        }
        Component {
            id: section
            SwipableSection {
                width: 300
                Rectangle { objectName: "tall"; color: "red"; implicitHeight: 400 }
                Rectangle { color: "green" }
                Rectangle { color: "blue" }
                Rectangle { color: "gray" }
                Rectangle { color: "pink" }
                Rectangle { color: "cyan" }
                Rectangle { color: "olive" }
            }
        }

        function cleanup() {
            Ksys.removeProvider("test.tab")
        }

        function make(component, properties) {
            const object = createTemporaryObject(component, host, properties || {})
            verify(object !== null)
            return object
        }
        // "L" large, "M" medium, "S" small, "A" the active large dot.
        function dotCodes(indication) {
            return indication.model.map(d => d.active ? "A" : d.size === "large" ? "L" : d.size === "medium" ? "M" : "S").join("")
        }


        function test_dots_data() {
            return [
                {tag: "4 pages, third", n: 4, c: 2, dots: "LLAL"},
                {tag: "8 pages, 0", n: 8, c: 0, dots: "ALLMS"},
                {tag: "8 pages, 2", n: 8, c: 2, dots: "LLAMS"},
                {tag: "8 pages, 3", n: 8, c: 3, dots: "SMAMS"},
                {tag: "8 pages, 4", n: 8, c: 4, dots: "SMAMS"},
                {tag: "8 pages, 5", n: 8, c: 5, dots: "SMALL"},
                {tag: "8 pages, 7", n: 8, c: 7, dots: "SMLLA"},
                {tag: "6 pages, 3", n: 6, c: 3, dots: "SMALL"},
                {tag: "5 pages, outside", n: 5, c: 5, dots: "LLLLL"},
                {tag: "3 pages, negative", n: 3, c: -1, dots: "LLL"},
                {tag: "no pages", n: 0, c: 0, dots: ""},
            ]
        }
        function test_dots(data) {
            const indication = make(dots, {count: data.n, current: data.c})
            compare(dotCodes(indication), data.dots)
            // Always 18 a dot plus 5 around, whatever the window.
            compare(indication.implicitWidth, 18 * data.dots.length + 10)
        }


        function test_scrolls_from_five_tabs_data() {
            return [
                {tag: "4 tabs", labels: ["day", "month", "year", "lifetime"], scrolls: false},
                {tag: "5 tabs", labels: ["a", "b", "c", "d", "e"], scrolls: true},
            ]
        }
        function test_scrolls_from_five_tabs(data) {
            const bar = make(tabs, {labels: data.labels})
            compare(bar.flickable.interactive, data.scrolls)
            if (!data.scrolls)
                compare(bar.tabAt(0).width, bar.width / data.labels.length)
        }

        function test_out_of_range_shows_first_and_tap_writes() {
            const provider = make(intProvider)
            provider.value = 7
            Ksys.setProvider("test.tab", provider)
            const bar = make(tabs, {providerKey: "test.tab", labels: ["day", "month", "year"]})
            compare(bar.shownIndex, 0)
            verify(bar.tabAt(0).selected)
            compare(provider.value, 7)
            mouseClick(bar.tabAt(2))
            compare(provider.value, 2)
            verify(bar.tabAt(2).selected && !bar.tabAt(0).selected)
            provider.value = 1
            verify(bar.tabAt(1).selected)
        }


        function test_dots_follow_the_page() {
            const strip = make(section)
            compare(strip.count, 7)
            compare(strip.index.value, 0)
            // Cut to 145 whatever the page's own height.
            compare(strip.view.height, 145)
            compare(findChild(strip, "tall").height, 145)
            // A swipe to the left shows the next page.
            mouseDrag(strip.view, 250, 70, -200, 0)
            tryCompare(strip.index, "value", 1)
            strip.view.currentIndex = 3
            compare(strip.index.value, 3)
            const shown = findChild(strip, "dots")
            compare(dotCodes(shown), "SMAMS")
            strip.view.currentIndex = 6
            compare(dotCodes(shown), "SMLLA")
            // A section made anew starts at the first page.
            compare(make(section).index.value, 0)
        }


        function test_width_and_content() {
            const card = make(frame, {margin: 4, padding: 6})
            compare(card.cardWidth, 0.9 * host.Window.width)
            compare(card.height, 30 + 20 + 2 * 6 + 2 * 4)
            compare(make(frame, {frameWidth: 170}).width, 170)
            // Without a width the card follows the window.
            const window = host.Window.window
            const before = window.width
            window.width = before + 100
            tryCompare(card, "cardWidth", 0.9 * (before + 100))
            window.width = before
            tryCompare(card, "cardWidth", 0.9 * before)
        }
    }
}
