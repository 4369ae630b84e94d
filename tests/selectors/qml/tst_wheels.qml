import QtQuick
import QtTest
import Kestil.Controls

Item {
    id: root
    width: 420
    height: 700

    SheetHost { id: sheets }
    TestCase { id: util }

    Component {
        id: inputSelector
        InputSelector { boxWidth: 100 }
    }
    Component {
        id: timeSelector
        TimeSelector {}
    }
    Component { id: drumSelector; DrumSelector { width: 300; height: 150 } }
    Component { id: timeDrum; TimeSelectorDrum { width: 300; height: 150 } }
    Component { id: monthYearDrum; MonthYearSelectorDrum { width: 300; height: 150 } }

    function sheetChild(name) { return util.findChild(sheets.current.contentItem, name) }

    TestCase {
        name: "InputSelector"
        when: windowShown

        function cleanup() {
            sheets.dismiss()
        }

        function test_turn_then_tap_writes_and_closes() {
            CppSide.registerText("mode", "Q")
            const s = createTemporaryObject(inputSelector, root, { providerKey: "mode", items: ["P", "Q", "R"] })
            compare(findChild(s, "valueText").text, "Q")
            mouseClick(s)
            const wheel = sheetChild("drumWheel")
            compare(wheel.currentIndex, 1)
            wheel.currentIndex = 2 // a turn
            compare(CppSide.value("mode"), "Q") // turning only remembers
            mouseClick(sheetChild("tapLayer"))
            compare(CppSide.value("mode"), "R")
            compare(sheets.current, null)
            compare(findChild(s, "valueText").text, "R")
            CppSide.removeProvider("mode")
        }

        function test_tap_without_turning_and_dismissal() {
            CppSide.registerText("mode", "Q")
            const s = createTemporaryObject(inputSelector, root, { providerKey: "mode", items: ["P", "Q", "R"] })
            mouseClick(s)
            sheetChild("drumWheel").currentIndex = 0
            sheets.dismiss()
            compare(CppSide.value("mode"), "Q")
            mouseClick(s)
            mouseClick(sheetChild("tapLayer"))
            compare(CppSide.value("mode"), "Q")
            CppSide.removeProvider("mode")
        }

        function test_value_outside_the_items_data() {
            return [
                { tag: "not looping: an empty row before the first", looping: false, index: 0, shown: "" },
                { tag: "looping: the last row", looping: true, index: 2, shown: "R" },
            ]
        }
        function test_value_outside_the_items(data) {
            CppSide.registerText("mode", "Z")
            const s = createTemporaryObject(inputSelector, root, { providerKey: "mode", items: ["P", "Q", "R"],
                                                                   looping: data.looping })
            compare(findChild(s, "valueText").text, "Z")
            mouseClick(s)
            const wheel = sheetChild("drumWheel")
            compare(wheel.currentIndex, data.index)
            compare(wheel.currentItem.text, data.shown)
            mouseClick(sheetChild("tapLayer"))
            compare(CppSide.value("mode"), "Z")
            CppSide.removeProvider("mode")
        }

        function test_static_lists() {
            const s = createTemporaryObject(inputSelector, root, { providerKey: "x" })
            compare(s.createDataFromNumber(60, 0).length, 61)
            compare(s.createDataFromNumber(1, 2).length, 0)
            compare(s.createHourlyData()[23], "23:00")
        }
    }

    TestCase {
        name: "TimeSelector"
        when: windowShown

        function cleanup() {
            sheets.dismiss()
        }

        function test_minute_off_the_interval() {
            CppSide.registerText("start", "10:07")
            const s = createTemporaryObject(timeSelector, root, { providerKey: "start", interval: 5 })
            compare(findChild(s, "valueText").text, "10:07")

            mouseClick(s)
            const minutes = sheetChild("minuteWheel")
            compare(minutes.count, 12)
            compare(minutes.currentItem.text, "55") // position -1 on a looping wheel
            compare(sheetChild("hourWheel").currentItem.text, "10")
            mouseClick(sheetChild("tapLayer"))
            compare(CppSide.value("start"), "10:07")

            mouseClick(s)
            sheetChild("minuteWheel").currentIndex = 3
            mouseClick(sheetChild("tapLayer"))
            compare(CppSide.value("start"), "10:15")
            compare(findChild(s, "valueText").text, "10:15")
            CppSide.removeProvider("start")
        }

        function test_dismissed_sheet_writes_nothing() {
            CppSide.registerText("start", "06:30")
            const s = createTemporaryObject(timeSelector, root, { providerKey: "start" })
            mouseClick(s)
            compare(sheetChild("minuteWheel").count, 60)
            sheetChild("hourWheel").currentIndex = 8
            sheetChild("minuteWheel").currentIndex = 45
            sheets.dismiss()
            compare(CppSide.value("start"), "06:30")
            CppSide.removeProvider("start")
        }
    }

    // The real wheels under the mouse: a drag turns the wheel it starts on, a tap (anywhere,
    // wheels included) writes what is shown.
    TestCase {
        name: "WheelDrag"
        when: windowShown

        function drag(wheel, rows) {
            const x = wheel.width / 2, y = wheel.height / 2
            const step = wheel.height / wheel.visibleItemCount
            mousePress(wheel, x, y)
            for (let i = 1; i <= 10; ++i)
                mouseMove(wheel, x, y - rows * step * i / 10, 10, Qt.LeftButton)
            mouseRelease(wheel, x, y - rows * step, Qt.LeftButton, Qt.NoModifier, 10)
            tryVerify(() => !wheel.moving, 3000)
        }

        function test_drag_turns_then_tap_writes_data() {
            return [
                { tag: "drum", component: drumSelector, key: "w_mode", start: "B", wheel: "drumWheel",
                  props: { items: ["A", "B", "C", "D"] }, written: "D" },
                { tag: "time, hours", component: timeDrum, key: "w_time", start: "10:30", wheel: "hourWheel",
                  props: {}, written: "12:30" },
                { tag: "time, minutes", component: timeDrum, key: "w_time", start: "10:30",
                  wheel: "minuteWheel", props: {}, written: "10:32" },
                { tag: "month and year, months", component: monthYearDrum, key: "w_ym", start: [2024, 3],
                  wheel: "monthWheel", props: { firstYear: 2020, lastYear: 2030 }, written: [2024, 5] },
                { tag: "month and year, years", component: monthYearDrum, key: "w_ym", start: [2024, 3],
                  wheel: "yearWheel", props: { firstYear: 2020, lastYear: 2030 }, written: [2026, 3] },
            ]
        }
        function test_drag_turns_then_tap_writes(data) {
            if (Array.isArray(data.start))
                CppSide.registerList(data.key, data.start)
            else
                CppSide.registerText(data.key, data.start)
            const props = Object.assign({ provider: data.key }, data.props)
            const drum = createTemporaryObject(data.component, root, props)
            const wheel = findChild(drum, data.wheel)
            waitForRendering(drum)
            const before = wheel.currentIndex
            drag(wheel, 2)
            compare(wheel.currentIndex, (before + 2) % wheel.count)
            compare(CppSide.value(data.key), data.start) // turning only remembers
            mouseClick(wheel)
            compare(CppSide.value(data.key), data.written)
            CppSide.removeProvider(data.key)
        }
    }
}
