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

        // The nearest item around `item` that scrolls, or null.
        function scrollerOf(item) {
            for (let p = item.parent; p; p = p.parent) {
                if (p.contentY !== undefined && p.contentHeight !== undefined
                        && p.flickableDirection !== undefined)
                    return p
            }
            return null
        }
        // Scrolls every view around `item` until it is in sight there, as a person turns the
        // wheel to what has the keys.
        function bringIntoSight(item) {
            for (let view = scrollerOf(item); view; view = scrollerOf(view)) {
                const r = item.mapToItem(view, 0, 0, item.width, item.height)
                if (r.y < 0)
                    view.contentY += r.y
                else if (r.y + r.height > view.height)
                    view.contentY += Math.min(r.y, r.y + r.height - view.height)
                if (r.x < 0)
                    view.contentX += r.x
                else if (r.x + r.width > view.width)
                    view.contentX += Math.min(r.x, r.x + r.width - view.width)
            }
        }
        function namedRings(item, out) {
            if (item.objectName === "focusRing" && item.visible)
                out.push(item)
            for (let i = 0; i < item.children.length; ++i)
                namedRings(item.children[i], out)
            return out
        }
        // What to call a stop in a failure: its own and its nearest named ancestor's names.
        function describe(item) {
            let named = item
            while (named && named.objectName === "")
                named = named.parent
            return String(item) + (named ? " in " + named.objectName : "")
        }

        // Tab walks every stop of a tab of the gallery; each, once in sight, shows its ring
        // around it, inside the window.
        function test_every_stop_shows_its_ring_data() {
            return [{ tag: "basic", tab: 0 }, { tag: "selectors", tab: 1 },
                    { tag: "operation", tab: 2 }, { tag: "charts", tab: 3 }]
        }
        function test_every_stop_shows_its_ring(data) {
            const gallery = createTemporaryObject(galleryComponent, host, { startTab: data.tab })
            const loaded = [() => gallery.basic.content.item, () => gallery.selectors.item,
                            () => gallery.operation.item, () => gallery.charts.item][data.tab]
            tryVerify(() => loaded() !== null)
            waitForRendering(gallery)
            wait(300)
            gallery.forceActiveFocus()
            const seen = []
            const failures = []
            let stops = 0
            for (let presses = 0; presses < 400; ++presses) {
                keyClick(Qt.Key_Tab)
                const focused = host.Window.activeFocusItem
                verify(focused !== null)
                if (seen.indexOf(focused) >= 0)
                    break
                seen.push(focused)
                bringIntoSight(focused)
                waitForRendering(gallery)
                const middle = focused.mapToItem(null, focused.width / 2, focused.height / 2)
                const around = namedRings(host, []).filter(ring => {
                    const r = ring.mapToItem(null, 0, 0, ring.width, ring.height)
                    return middle.x >= r.x && middle.x <= r.x + r.width
                            && middle.y >= r.y && middle.y <= r.y + r.height
                            && r.x >= 0 && r.y >= 0 && r.x + r.width <= host.Window.width
                            && r.y + r.height <= host.Window.height
                })
                if (around.length === 0)
                    failures.push(describe(focused))
            }
            // The walk went through the tab's controls, not round an empty chain.
            verify(seen.length > 5, "Tab walked " + seen.length + " stops")
            compare(failures, [])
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
