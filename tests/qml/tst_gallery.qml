import QtQuick
import QtTest
import Kestil.Shell
import Kestil.Gallery

// The control gallery loads with every basic control bound to its provider, and opens its
// selectors' sheets through its own UI host view, as the app does.
Item {
    id: host
    width: 1280
    height: 900

    TestCase {
        name: "Gallery"
        when: windowShown

        Component { id: galleryComponent; ControlGallery { anchors.fill: parent } }

        // A click within a double click's time of the one that closed a sheet is dropped as that
        // double click's second: each test clicks once that time is over, as a person does.
        function init() {
            tryVerify(() => !UiHost.holdingPresses)
        }


        function test_controls_are_bound_and_keys_released() {
            const gallery = createTemporaryObject(galleryComponent, host)
            verify(gallery !== null)
            const content = gallery.basic.content.item
            verify(content !== null)
            const pressed = Ksys.getProvider("gallery.pressed")
            verify(pressed !== null)
            mouseClick(findChild(content, "galleryPush"))
            compare(pressed.value, "PushButton")
            const check = Ksys.getProvider("gallery.check")
            compare(check.value, true)
            mouseClick(findChild(content, "galleryCheck"))
            compare(check.value, false)
            const sw = Ksys.getProvider("gallery.switch")
            mouseClick(findChild(content, "gallerySwitch"))
            compare(sw.value, true)
            // The lock editor's summary shows in its card while the card's switch is on.
            compare(findChild(content, "galleryExpand").summary, Ksys.getWord("close"))
            gallery.destroy()
            wait(0)
            compare(Ksys.getProvider("gallery.pressed"), null)
        }

        // The choosable rows of an open selection sheet.
        function rowsOf(sheet) {
            const out = []
            const walk = item => {
                for (let i = 0; i < item.children.length; ++i) {
                    const c = item.children[i]
                    if (c.wordKey !== undefined && c.chosen !== undefined)
                        out.push(c)
                    walk(c)
                }
            }
            walk(sheet.contentItem)
            return out
        }

        function test_a_selector_sheet_opens_and_picks() {
            const gallery = createTemporaryObject(galleryComponent, host, { startTab: 1 })
            tryVerify(() => gallery.selectors.item !== null && gallery.selectors.item.ready)
            let button = null
            tryVerify(() => (button = findChild(gallery.selectors.item, "gallerySelection")) !== null)
            waitForRendering(button)
            const index = Ksys.getProvider("gallery_index")
            compare(index.value, 1)
            mouseClick(button)
            let sheet = null
            tryVerify(() => (sheet = findChild(gallery, "bottomSheet")) !== null && sheet.opened)
            const rows = rowsOf(sheet)
            // The header "Fruit" is no choice: "Plum" is item 3.
            compare(rows.map(r => Ksys.getWord(r.wordKey)), ["Apple", "Pear", "Plum"])
            mouseClick(rows[2])
            compare(index.value, 3)
            compare(findChild(button, "faceText").text, "Plum")
            mouseClick(findChild(sheet.contentItem, "sheetClose"))
            tryVerify(() => findChild(gallery, "bottomSheet") === null)
        }

        // The operation tab: each control on its provider, the unit switch turns every dial to
        // °F, and leaving puts the unit and the keys back.
        function test_operation_tab_controls_work_on_their_providers() {
            const gallery = createTemporaryObject(galleryComponent, host, { startTab: 2 })
            tryVerify(() => gallery.operation.item !== null)
            const page = gallery.operation.item
            let power = null
            tryVerify(() => (power = findChild(page, "galleryPower")) !== null)
            waitForRendering(power)
            const stat = Ksys.getProvider("gallery.op.stat")
            compare(stat.value, true)
            mouseClick(power)
            compare(stat.value, false)
            const mode = Ksys.getProvider("gallery.op.mode")
            mouseClick(findChild(page, "galleryMode"))
            compare(mode.value, "F")
            const dial = findChild(page, "galleryDial1")
            compare(findChild(dial, "dialFigures").text, "25")
            mouseClick(findChild(dial, "dialPlus"))
            compare(findChild(dial, "dialDecimal").text, ".5")
            const before = findChild(dial, "dialMaximum").text
            Ksys.getProvider("gallery.op.unit").value = 1
            compare(findChild(dial, "dialMaximum").text, Ksys.spConvert(32) + ".0°F")
            verify(findChild(dial, "dialMaximum").text !== before)
            compare(findChild(dial, "dialDecimal").visible, false)
            gallery.destroy()
            wait(0)
            compare(Ksys.tempUnit(), "C")
            compare(Ksys.getProvider("gallery.op.stat"), null)
            compare(Ksys.getProvider("av"), null)
        }
    }
}
