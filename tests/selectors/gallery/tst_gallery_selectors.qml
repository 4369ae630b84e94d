import QtQuick
import QtQuick.Controls
import QtTest
import Kestil.Shell

// The selectors' gallery page and two of its sheets, drawn on the X server and kept as files.
Pane {
    id: root
    width: 480
    height: 1000
    padding: 0
    font: KestilStyle.sized(14, 400, Ksys.wordRevision)
    background: Rectangle { color: KestilColors.background }

    // The program's own host, as the gallery program has it.
    UiHostView {
        anchors.fill: parent
    }

    TestCase {
        name: "GallerySelectors"
        when: windowShown

        // The sheet a tap opened, drawn once its entry has run to the end.
        function openedSheet() {
            let sheet = null
            tryVerify(() => {
                sheet = findChild(root, "bottomSheet")
                return sheet !== null && sheet.opened
            })
            return sheet
        }
        function dismiss(sheet) {
            sheet.close()
            tryVerify(() => findChild(root, "bottomSheet") === null)
        }

        function shot(item, name) {
            waitForRendering(item)
            const dir = CppSide.env("KESTIL_SHOT_DIR")
            verify(dir !== "")
            grabImage(item).save(dir + "/" + name)
        }

        function test_gallery_page_and_sheets() {
            const now = new Date()
            CppSide.registerReal("gallery_sp", 22.5)
            CppSide.registerBool("gallery_setback", true)
            CppSide.registerRange("gallery_range", 18, 26)
            CppSide.registerInt("gallery_index", 1)
            CppSide.registerText("gallery_key", "p")
            CppSide.registerList("gallery_multi", [0, 2])
            CppSide.registerText("gallery_mode", "Auto")
            CppSide.registerText("gallery_time", "07:30")
            CppSide.registerDate("gallery_date", 2024, 3, 5, 12, 0)
            CppSide.registerText("gallery_hour", "12:00")
            CppSide.registerList("gallery_yearmonth", [2024, 3])
            CppSide.registerText("gallery_year", "2024")

            const component = Qt.createComponent("file://" + CppSide.env("KESTIL_GALLERY_FILE"))
            compare(component.status, Component.Ready, component.errorString())
            const page = createTemporaryObject(component, root, { width: root.width, height: root.height })
            tryVerify(() => page.ready)
            shot(root, "selectors_gallery.png")

            mouseClick(findChild(page, "galleryTime"))
            let sheet = openedSheet()
            shot(root, "selectors_time_sheet.png")
            dismiss(sheet)

            mouseClick(findChild(page, "dateSelector"))
            sheet = openedSheet()
            shot(root, "selectors_calendar_sheet.png")
            dismiss(sheet)

            // The languages that compose the month-year text otherwise, with their month wheels.
            const monthYears = [["CH", "2024年 3月"], ["JP", "2024年 3月"], ["VN", "Tháng 3 năm 2024"]]
            for (const [code, expected] of monthYears) {
                CppSide.setLang(code)
                const face = findChild(page, "monthYearSelector")
                tryCompare(findChild(face, "monthYearText"), "text", expected)
                shot(root, "selectors_gallery_" + code + ".png")
                mouseClick(face)
                sheet = openedSheet()
                shot(root, "selectors_month_sheet_" + code + ".png")
                dismiss(sheet)
            }
            CppSide.setLang("EN")
        }
    }

}
