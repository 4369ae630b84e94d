import QtQuick
import QtTest
import Kestil.Shell
import Kestil.Controls

// Toggles, the popup selector and the radio buttons.
Item {
    id: host
    width: 600
    height: 700

    TestCase {
        name: "TogglesAndChoices"
        when: windowShown

        Component { id: textProvider; OwnTextProvider {} }
        Component { id: boolProvider; OwnBoolProvider {} }
        Component {
            id: iconTabs
            ToggleIconTabs {
                icons: ["assets/icons/lock_2.svg", "assets/icons/lock_1.svg", "assets/icons/cooling.svg"]
                labels: ["open", "close", "cooling"]
                values: ["open", "close", "C"]
            }
        }
        Component { id: onOff; ToggleOnOff { falseLabel: "!="; trueLabel: "=" } }
        Component {
            id: popup
            PopupSelector {
                items: [{value: "6", label: "6 h"}, {value: "12", label: "12 h"}, {value: "24", label: "24 h"}]
            }
        }
        Component { id: radios; RadioButtons { tileWidth: 300 } }
        Component { id: radioView; Text { text: "controller" } }

        function cleanup() {
            Ksys.removeProvider("test.toggle")
            Ksys.removeProvider("test.onoff")
            Ksys.removeProvider("duration")
            Ksys.removeProvider("test.duration")
            Ksys.removeProvider("test.radio")
        }

        function make(component, properties) {
            const object = createTemporaryObject(component, host, properties || {})
            verify(object !== null)
            return object
        }
        function registered(component, key, value) {
            const provider = make(component)
            provider.value = value
            Ksys.setProvider(key, provider)
            return provider
        }
        function selection(tabs) {
            return tabs.isSelected.map(s => s ? 1 : 0).join("")
        }


        function test_selection_and_summary_data() {
            return [
                {tag: "empty text", held: "", shown: "000", summary: ""},
                {tag: "second", held: "close", shown: "010", summary: Ksys.getWord("close")},
                {tag: "no such value", held: "X", shown: "000", summary: ""},
            ]
        }
        function test_selection_and_summary(data) {
            const provider = registered(textProvider, "test.toggle", data.held)
            const tabs = make(iconTabs, {providerKey: "test.toggle"})
            compare(selection(tabs), data.shown)
            compare(tabs.getSubtitleOutput(null), data.summary)
            // A press on the third cell selects it alone and writes its value.
            mouseClick(tabs, 47 * 2 + 20, 20)
            compare(selection(tabs), "001")
            compare(provider.value, "C")
            compare(tabs.getSubtitleOutput(null), Ksys.getWord("cooling"))
            mouseClick(tabs, 20, 20)
            compare(selection(tabs), "100")
            compare(provider.value, "open")
            // A value written from elsewhere selects its cell alone; the empty text keeps the row.
            provider.value = "close"
            compare(selection(tabs), "010")
            provider.value = ""
            compare(selection(tabs), "010")
            compare(tabs.getSubtitleOutput(null), "")
        }


        function test_taps_write_the_half_data() {
            return [
                {tag: "right half of true", start: true, x: 0.75, written: false, offset: 60},
                {tag: "left half of false", start: false, x: 0.25, written: true, offset: 0},
                {tag: "left half of true", start: true, x: 0.25, written: true, offset: 0},
            ]
        }
        function test_taps_write_the_half(data) {
            const provider = registered(boolProvider, "test.onoff", data.start)
            const toggle = make(onOff, {providerKey: "test.onoff"})
            mouseClick(toggle, toggle.width * data.x, 15)
            compare(provider.value, data.written)
            tryCompare(toggle, "indicatorOffset", data.offset)
        }

        function test_odd_width_moves_by_the_truncated_half() {
            registered(boolProvider, "test.onoff", false)
            const toggle = make(onOff, {providerKey: "test.onoff", toggleWidth: 121})
            compare(toggle.halfWidth, 60)
            compare(findChild(toggle, "indicator").width, 60.5)
            tryCompare(toggle, "indicatorOffset", 60)
            compare(toggle.height, 30)
        }


        function choose(selector, value) {
            selector.open()
            tryCompare(selector.menu, "opened", true)
            const entry = findChild(selector.menu.contentItem, "entry_" + value)
            verify(entry !== null)
            compare(entry.height, 48)
            mouseClick(entry)
            tryCompare(selector.menu, "visible", false)
        }

        function test_choice_writes_duration_data() {
            return [
                {tag: "registered", register: true},
                {tag: "no provider", register: false},
            ]
        }
        function test_choice_writes_duration(data) {
            const provider = data.register ? registered(textProvider, "duration", "none") : null
            // A value that is no choice: an empty face, the menu still opens.
            const selector = make(popup, {value: "3"})
            const face = findChild(selector, "faceText")
            compare(face.text, "")
            choose(selector, "12")
            compare(selector.value, "12")
            compare(face.text, "12 h")
            if (provider)
                compare(provider.value, "12")
            else
                compare(Ksys.getProvider("duration"), null)
            // Escape closes without a choice.
            selector.open()
            tryCompare(selector.menu, "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(selector.menu, "visible", false)
            compare(selector.value, "12")
        }

        function test_map_items_and_other_key() {
            const provider = registered(textProvider, "test.duration", "")
            const selector = make(popup, {value: "b", providerKey: "test.duration",
                                          items: {"a": {label: "day"}, "b": {label: "month"}}})
            compare(findChild(selector, "faceText").text, Ksys.getWord("month"))
            choose(selector, "a")
            compare(provider.value, "a")
        }


        function framed(buttons) {
            let s = ""
            for (let i = 0; i < buttons.tiles.count; ++i)
                s += buttons.tiles.itemAt(i).framed ? "1" : "0"
            return s
        }

        function test_taps_and_frames_data() {
            return [
                {tag: "nothing chosen", held: "", tap: 0, after: "a", frames: "000", framesAfter: "100"},
                {tag: "tap the inactive", held: "a", tap: 2, after: "a", frames: "100", framesAfter: "100"},
                {tag: "inactive held", held: "c", tap: 1, after: "b", frames: "000", framesAfter: "010"},
            ]
        }
        function test_taps_and_frames(data) {
            const provider = registered(textProvider, "test.radio", data.held)
            const buttons = make(radios, {providerKey: "test.radio", items: {
                "a": {view: radioView, active: true},
                "b": {view: "Controller B", active: true},
                "c": {view: "Controller C", active: false},
                "d": {active: true} // no view: no card
            }})
            compare(buttons.tiles.count, 3)
            compare(framed(buttons), data.frames)
            mouseClick(buttons.tiles.itemAt(data.tap))
            compare(provider.value, data.after)
            compare(framed(buttons), data.framesAfter)
            const inactive = buttons.tiles.itemAt(2)
            compare(findChild(inactive, "card").color, KestilColors.disable)
        }

        function test_all_inactive_or_no_provider_changes_nothing() {
            const provider = registered(textProvider, "test.radio", "")
            const greyed = make(radios, {providerKey: "test.radio",
                                         items: [{id: "10", view: "ten", active: false},
                                                 {id: "9", view: "nine", active: false}]})
            compare(greyed.tiles.itemAt(0).tileId, "10") // list order kept
            mouseClick(greyed.tiles.itemAt(0))
            mouseClick(greyed.tiles.itemAt(1))
            compare(provider.value, "")
            const loose = make(radios, {providerKey: "test.nobody", items: {"x": {view: "x", active: true}}})
            mouseClick(loose.tiles.itemAt(0))
            compare(loose.tiles.itemAt(0).framed, false)
            compare(Ksys.getProvider("test.nobody"), null)
        }
    }
}
