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

    function sheetChild(name) { return util.findChild(sheets.current.contentItem, name) }

    TestCase {
        name: "InputSelector"
        when: windowShown

        function cleanup() {
            sheets.dismiss()
        }

        function test_turn_then_tap_writes_and_closes() {
            CppSide.registerText("mode", "B")
            const s = createTemporaryObject(inputSelector, root, { providerKey: "mode", items: ["A", "B", "C"] })
            compare(findChild(s, "valueText").text, "B")
            mouseClick(s)
            const wheel = sheetChild("drumWheel")
            compare(wheel.currentIndex, 1)
            wheel.currentIndex = 2 // a turn
            compare(CppSide.value("mode"), "B") // turning only remembers
            mouseClick(sheetChild("tapLayer"))
            compare(CppSide.value("mode"), "C")
            compare(sheets.current, null)
            compare(findChild(s, "valueText").text, "C")
            CppSide.removeProvider("mode")
        }

        function test_tap_without_turning_and_dismissal() {
            CppSide.registerText("mode", "B")
            const s = createTemporaryObject(inputSelector, root, { providerKey: "mode", items: ["A", "B", "C"] })
            mouseClick(s)
            sheetChild("drumWheel").currentIndex = 0
            sheets.dismiss()
            compare(CppSide.value("mode"), "B")
            mouseClick(s)
            mouseClick(sheetChild("tapLayer"))
            compare(CppSide.value("mode"), "B")
            CppSide.removeProvider("mode")
        }

        function test_value_outside_the_items_data() {
            return [
                { tag: "not looping: an empty row before the first", looping: false, index: 0, shown: "" },
                { tag: "looping: the last row", looping: true, index: 2, shown: "C" },
            ]
        }
        function test_value_outside_the_items(data) {
            CppSide.registerText("mode", "Z")
            const s = createTemporaryObject(inputSelector, root, { providerKey: "mode", items: ["A", "B", "C"],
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
}
