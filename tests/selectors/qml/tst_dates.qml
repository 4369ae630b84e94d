import QtQuick
import QtTest
import Kestil.Shell
import Kestil.Controls

Item {
    id: root
    width: 420
    height: 800

    SheetHost { id: sheets }
    TestCase { id: util }

    Component {
        id: dateTimeSelection
        DateTimeSelection {}
    }
    Component {
        id: yearMonthSelection
        YearMonthSelection {}
    }
    Component {
        id: monthYearSelector
        MonthYearSelector {}
    }
    Component {
        id: dateSelector
        DateSelector {}
    }
    Component {
        id: monthYearDrum
        MonthYearSelectorDrum { width: 300; height: 150 }
    }

    function sheetChild(name) { return util.findChild(sheets.current.contentItem, name) }

    TestCase {
        name: "DateTimeSelection"
        when: windowShown

        function cleanup() {
            sheets.dismiss()
            CppSide.setLang("EN")
        }

        function test_arrows_step_calendar_days_across_daylight_saving_data() {
            return [
                { tag: "back into the spring change", from: [2024, 4, 1], arrow: "backArrow", to: "2024-03-31 00:00" },
                { tag: "forward over the spring change", from: [2024, 3, 31], arrow: "forwardArrow", to: "2024-04-01 00:00" },
                { tag: "forward over the autumn change", from: [2024, 10, 27], arrow: "forwardArrow", to: "2024-10-28 00:00" },
                { tag: "back into the autumn change", from: [2024, 10, 28], arrow: "backArrow", to: "2024-10-27 00:00" },
            ]
        }
        function test_arrows_step_calendar_days_across_daylight_saving(data) {
            verify(CppSide.localZoneHasDst())
            CppSide.registerDate("day", data.from[0], data.from[1], data.from[2])
            const s = createTemporaryObject(dateTimeSelection, root, { providerKey: "day" })
            mouseClick(findChild(s, data.arrow))
            compare(CppSide.dateText("day"), data.to)
            CppSide.removeProvider("day")
        }

        function test_date_text_and_hour_box() {
            CppSide.registerDate("day", 2024, 3, 5, 13, 30)
            CppSide.registerText("hour", "07:00")
            CppSide.setLang("JP")
            const s = createTemporaryObject(dateTimeSelection, root, { providerKey: "day", providerTime: "hour" })
            compare(findChild(s, "dateText").text, "2024-3-5")
            CppSide.setLang("THAI")
            compare(findChild(s, "dateText").text, "5-3-2024")
            compare(findChild(findChild(s, "hourSelector"), "valueText").text, "07:00")
            for (let i = 0; i < 40; ++i)
                s.step(-1)
            compare(CppSide.dateText("day"), "2024-01-25 13:30")
            CppSide.removeProvider("day")
            CppSide.removeProvider("hour")
        }

        function test_calendar_ok_writes_the_day_and_cancel_nothing() {
            const today = new Date()
            CppSide.registerDate("day", today.getFullYear(), today.getMonth() + 1, today.getDate(), 9, 15)
            const d = createTemporaryObject(dateSelector, root, { providerKey: "day" })
            const before = CppSide.dateText("day")
            mouseClick(d)
            const pick = today.getDate() === 1 ? 2 : 1
            waitForRendering(sheetChild("monthGrid"))
            mouseClick(sheetChild("day_" + pick))
            mouseClick(sheetChild("calendarCancel"))
            compare(CppSide.dateText("day"), before)
            compare(sheets.current, null)

            mouseClick(d)
            waitForRendering(sheetChild("monthGrid"))
            mouseClick(sheetChild("day_" + pick))
            mouseClick(sheetChild("calendarOk"))
            const m = today.getMonth() + 1
            compare(CppSide.dateText("day"), today.getFullYear() + "-" + (m < 10 ? "0" : "") + m
                                            + "-0" + pick + " 00:00")
            CppSide.removeProvider("day")
        }
    }

    TestCase {
        name: "Today"
        when: windowShown

        function cleanup() {
            sheets.dismiss()
            CppSide.resetClock()
        }

        // A day far from the real one: only the app's clock can give it.
        function test_today_comes_from_the_app_clock() {
            CppSide.setToday(2031, 7, 15)
            const d = createTemporaryObject(dateSelector, root, { providerKey: "no_date" })
            mouseClick(d)
            compare(sheetChild("monthTitle").text, "July 2031")
            const drum = createTemporaryObject(monthYearDrum, root, { provider: "no_yearmonth" })
            compare(findChild(drum, "yearWheel").rows, ["2029", "2030", "2031", "2032"])
        }
    }

    TestCase {
        name: "YearMonth"
        when: windowShown

        function cleanup() {
            sheets.dismiss()
            CppSide.setLang("EN")
        }

        function test_month_arrows_data() {
            return [
                { tag: "december forward", from: [2024, 12], arrow: "forwardArrow", to: [2025, 1] },
                { tag: "january back", from: [2024, 1], arrow: "backArrow", to: [2023, 12] },
                { tag: "mid-year forward", from: [2024, 6], arrow: "forwardArrow", to: [2024, 7] },
            ]
        }
        function test_month_arrows(data) {
            CppSide.registerList("yearmonth", data.from)
            const s = createTemporaryObject(yearMonthSelection, root, { providerYearMonth: "yearmonth" })
            mouseClick(findChild(s, data.arrow))
            compare(CppSide.value("yearmonth"), data.to)
            CppSide.removeProvider("yearmonth")
        }

        function test_year_arrows_stop_at_the_range() {
            const last = new Date().getFullYear() + 10
            CppSide.registerText("year", String(last - 1))
            const s = createTemporaryObject(yearMonthSelection, root, { providerYear: "year" })
            compare(findChild(findChild(s, "yearSelector"), "valueText").text, String(last - 1))
            mouseClick(findChild(s, "forwardArrow"))
            mouseClick(findChild(s, "forwardArrow"))
            compare(CppSide.value("year"), String(last))
            CppSide.setValue("year", String(last - 20))
            mouseClick(findChild(s, "backArrow"))
            compare(CppSide.value("year"), String(last - 20))
            CppSide.removeProvider("year")
        }

        function test_face_text_by_language_data() {
            return [
                { tag: "EN", lang: "EN", text: () => Ksys.getWord("month3") + " 2024", first: "monthWheel" },
                { tag: "JP", lang: "JP", text: () => "2024" + Ksys.getWord("year") + " " + Ksys.getWord("month3"), first: "yearWheel" },
                { tag: "VN", lang: "VN", text: () => Ksys.getWord("month") + " 3 " + Ksys.getWord("year").toLowerCase() + " 2024", first: "monthWheel" },
            ]
        }
        function test_face_text_by_language(data) {
            CppSide.setLang(data.lang)
            CppSide.registerList("yearmonth", [2024, 3])
            const s = createTemporaryObject(monthYearSelector, root, { firstYear: 2020, lastYear: 2030 })
            compare(findChild(s, "monthYearText").text, data.text())
            mouseClick(s)
            const wheel = sheetChild(data.first)
            const other = sheetChild(data.first === "yearWheel" ? "monthWheel" : "yearWheel")
            tryVerify(() => wheel.mapToItem(root, 0, 0).x < other.mapToItem(root, 0, 0).x)
            CppSide.removeProvider("yearmonth")
        }

        function test_wheels_edit_a_copy_until_the_tap() {
            CppSide.registerList("yearmonth", [2024, 3])
            const s = createTemporaryObject(monthYearSelector, root, { firstYear: 2020, lastYear: 2030 })
            const before = findChild(s, "monthYearText").text
            mouseClick(s)
            compare(sheetChild("monthWheel").currentIndex, 2)
            compare(sheetChild("yearWheel").currentIndex, 4)
            sheetChild("monthWheel").currentIndex = 6
            sheets.dismiss()
            compare(CppSide.value("yearmonth"), [2024, 3])
            compare(findChild(s, "monthYearText").text, before)

            mouseClick(s)
            sheetChild("monthWheel").currentIndex = 6
            sheetChild("yearWheel").currentIndex = 5
            mouseClick(sheetChild("tapLayer"))
            compare(CppSide.value("yearmonth"), [2025, 7])
            compare(findChild(s, "monthYearText").text, Ksys.getWord("month7") + " 2025")
            CppSide.removeProvider("yearmonth")
        }

        function test_year_outside_the_wheel_is_written_back() {
            CppSide.registerList("yearmonth", [1999, 5])
            const s = createTemporaryObject(monthYearSelector, root, { firstYear: 2020, lastYear: 2030 })
            mouseClick(s)
            const years = sheetChild("yearWheel")
            compare(years.rows[years.currentIndex], "2030") // -1 on a looping wheel
            mouseClick(sheetChild("tapLayer"))
            compare(CppSide.value("yearmonth"), [1999, 5])
            CppSide.removeProvider("yearmonth")
        }
    }
}
