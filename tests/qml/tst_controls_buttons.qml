import QtQuick
import QtTest
import Kestil.Shell
import Kestil.Controls

// Buttons, on/off controls, list rows, the switchable card and the badges.
Item {
    id: host
    width: 500
    height: 700

    TestCase {
        name: "ButtonsAndRows"
        when: windowShown

        Component { id: boolProvider; OwnBoolProvider {} }
        Component { id: textProvider; OwnTextProvider {} }

        Component { id: pushButton; PushButton { label: "login"; buttonWidth: 200 } }
        Component { id: textOpButton; TextOpButton { label: "on" } }
        Component { id: opIconButton; OpIconButton { asset: "assets/icons/cooling.svg" } }
        Component { id: deleteButton; DeleteButton { buttonWidth: 200 } }
        Component { id: stdIconButton; StdIconButton { asset: "assets/icons/arrow_left.svg" } }
        Component { id: listButton; ListButton { width: 300; name: "dev_settings"; chevron: true } }
        Component { id: checkBox; CheckBox {} }
        Component { id: stdSwitch; StdSwitch {} }
        Component { id: listItem; ListItem { width: 300 } }
        Component { id: operatableRow; OperatableListItem { width: 300 } }
        Component { id: rowButton; ListItemButton { width: 300 } }
        Component { id: titleBar; PageTitleBar { width: 300 } }
        Component { id: sheetTitle; BottomSheetTitle { width: 300 } }
        Component { id: valueIcon; ValueIcon {} }
        Component {
            id: listSwitchButton
            ListSwitchButton { name: "<b>Morning</b>"; frameWidth: 300 }
        }
        Component {
            id: summaryEditor
            KestilWidget {
                property StateProvider source: null
                width: 100
                height: 40
                function getSubtitleOutput(ref) { return source ? "value " + source.value : "" }
            }
        }
        Component { id: expandTile; ExpandSwitchTile { title: "lock"; frameWidth: 300 } }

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

        SignalSpy { id: spy; signalName: "clicked" }


        function test_taps_run_the_action_data() {
            return [
                {tag: "PushButton", component: pushButton},
                {tag: "TextOpButton", component: textOpButton},
                {tag: "OpIconButton", component: opIconButton},
                {tag: "DeleteButton", component: deleteButton},
                {tag: "StdIconButton", component: stdIconButton},
                {tag: "ListButton", component: listButton},
                {tag: "PushButton without action", component: pushButton, props: {interactive: false}, taps: 0},
                {tag: "StdIconButton without action", component: stdIconButton, props: {interactive: false}, taps: 0},
            ]
        }
        function test_taps_run_the_action(data) {
            const button = make(data.component, data.props)
            verify(button.width > 0 && button.height > 0)
            spy.clear()
            spy.target = button
            mouseClick(button)
            compare(spy.count, data.taps === undefined ? 1 : data.taps)
        }

        function test_push_button_from_the_keyboard_data() {
            return [
                {tag: "with action", props: {}, taps: 1},
                {tag: "without action", props: {interactive: false}, taps: 0},
            ]
        }
        function test_push_button_from_the_keyboard(data) {
            const button = make(pushButton, data.props)
            spy.clear()
            spy.target = button
            button.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            const ring = findChild(button, "focusRing")
            compare(ring !== null && ring.visible, data.taps > 0)
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Space)
            compare(spy.count, 2 * data.taps)
        }

        function test_push_button_without_action_looks_disabled() {
            compare(make(pushButton).button.enabled, true)
            compare(make(pushButton, {interactive: false}).button.enabled, false)
        }

        function test_button_sizes() {
            compare(make(deleteButton).height, 35)
            compare(make(stdIconButton).width, 30)
            compare(make(stdIconButton, {size: 56}).height, 56)
            compare(make(pushButton, {buttonWidth: 0}).width, 0.8 * host.Window.width)
        }


        // Both call forms: the provider object, or its key.
        function test_check_box_and_switch_write_data() {
            return [
                {tag: "CheckBox object", component: checkBox, byKey: false},
                {tag: "CheckBox key", component: checkBox, byKey: true},
                {tag: "StdSwitch object", component: stdSwitch, byKey: false},
                {tag: "StdSwitch key", component: stdSwitch, byKey: true},
            ]
        }
        function test_check_box_and_switch_write(data) {
            const provider = registered(boolProvider, "test.onoff", false)
            const control = make(data.component, data.byKey ? {providerKey: "test.onoff"} : {provider: provider})
            compare(control.checked, false)
            mouseClick(control)
            compare(provider.value, true)
            compare(control.checked, true)
            // Outside writes show at once.
            provider.value = false
            compare(control.checked, false)
            // Two quick taps give the first value back.
            mouseClick(control)
            mouseClick(control)
            compare(provider.value, false)
            Ksys.removeProvider("test.onoff")
        }

        function test_no_provider_shows_off_and_stores_nothing_data() {
            return [{tag: "CheckBox", component: checkBox}, {tag: "StdSwitch", component: stdSwitch}]
        }
        function test_no_provider_shows_off_and_stores_nothing(data) {
            const control = make(data.component, {providerKey: "test.nobody"})
            mouseClick(control)
            compare(control.checked, false)
            compare(control.provider, null)
            compare(Ksys.getProvider("test.nobody"), null)
        }

        function test_switch_drag_writes_the_side_it_ends_on() {
            const provider = registered(boolProvider, "test.drag", false)
            const sw = make(stdSwitch, {providerKey: "test.drag"})
            mouseDrag(sw, 4, sw.height / 2, sw.width, 0)
            compare(provider.value, true)
            Ksys.removeProvider("test.drag")
        }


        function test_list_item_right_part_data() {
            return [
                {tag: "icon only", props: {trailingIcon: "assets/icons/cooling.svg"}, icon: true, value: false},
                {tag: "value only", props: {value: "on"}, icon: false, value: true},
                {tag: "both", props: {value: "on", trailingIcon: "assets/icons/cooling.svg"}, icon: true, value: true},
            ]
        }
        function test_list_item_right_part(data) {
            const props = Object.assign({title: "Room 1"}, data.props)
            const row = make(listItem, props)
            compare(findChild(row, "trailingIcon").visible, data.icon)
            compare(findChild(row, "valueText").visible, data.value)
        }

        function test_names_that_are_no_word_keys_show_unchanged() {
            const label = findChild(make(listButton, {name: "Kitchen <b>AC</b>"}), "label")
            compare(label.text, "Kitchen <b>AC</b>")
            compare(label.textFormat, Text.PlainText)
        }

        // The texts a control draws, in its item order.
        function drawnTexts(item) {
            const out = []
            for (let i = 0; i < item.children.length; ++i) {
                const c = item.children[i]
                if (c instanceof Text && c.visible && c.text !== "")
                    out.push(c.text)
                out.push(...drawnTexts(c))
            }
            return out
        }

        // A name from the controller or a person is drawn as held where it equals a word key;
        // the app's own word beside it still reads as its word.
        function test_a_name_equal_to_a_word_key_is_drawn_as_held_data() {
            const word = Ksys.getWord("scene")
            return [
                {tag: "text button", component: textOpButton, props: {text: "scene"}, drawn: ["scene"]},
                {tag: "menu row", component: listButton, props: {text: "scene"}, drawn: ["scene"]},
                {tag: "information row, name", component: listItem,
                 props: {text: "scene", value: "scene"}, drawn: ["scene", word]},
                {tag: "information row, value", component: listItem,
                 props: {title: "scene", valueText: "scene"}, drawn: [word, "scene"]},
                {tag: "row with a control", component: operatableRow, props: {text: "scene"},
                 drawn: ["scene"]},
                {tag: "row with a button", component: rowButton, props: {text: "scene"},
                 drawn: ["scene"]},
                {tag: "page title", component: titleBar, props: {text: "scene"}, drawn: ["scene"]},
                {tag: "sheet title", component: sheetTitle, props: {text: "scene"}, drawn: ["scene"]},
            ]
        }
        function test_a_name_equal_to_a_word_key_is_drawn_as_held(data) {
            verify(Ksys.getWord("scene") !== "scene", "the word table holds the key")
            compare(drawnTexts(make(data.component, data.props)), data.drawn)
        }

        function test_list_switch_button_reports_only_its_own_changes() {
            const switched = []
            const row = make(listSwitchButton, {initialValue: true})
            row.switched.connect(v => switched.push(v))
            compare(row.switchProvider.value, true)
            compare(switched, []) // never on construction
            spy.clear()
            spy.target = row
            // A tap on the row's name runs the tap action.
            mouseClick(row, 40, row.height / 2)
            compare(spy.count, 1)
            compare(switched, [])
            // The switch at the right end writes the row's own provider.
            mouseClick(row, row.width - 30, row.height / 2)
            compare(switched, [false])
            mouseClick(row, row.width - 30, row.height / 2)
            compare(switched, [false, true])
            // Put back (a refused change): the switch moves, nothing is reported, and the next
            // tap reports again.
            row.putBack(false)
            compare(row.switchProvider.value, false)
            compare(switched, [false, true])
            mouseClick(row, row.width - 30, row.height / 2)
            compare(switched, [false, true, true])
            // A row made anew starts from its initial value.
            compare(make(listSwitchButton, {initialValue: false}).switchProvider.value, false)
        }


        function test_summary_follows_switch_and_editor() {
            const on = registered(boolProvider, "test.expand", false)
            const source = make(textProvider)
            source.value = "21"
            const editor = make(summaryEditor, {source: source})
            const tile = make(expandTile, {providerKey: "test.expand", editor: editor})
            const line = findChild(tile, "summaryLine")
            // Off: empty even though the editor holds a value.
            compare(line.text, "")
            mouseClick(findChild(tile, "tileSwitch"))
            compare(on.value, true)
            compare(line.text, "value 21")
            source.value = "22"
            compare(line.text, "value 22")
            // Opening and closing changes nothing but the summary's colour.
            compare(line.color, KestilColors.active)
            mouseClick(findChild(tile, "tileHeader"), 20, 10)
            verify(tile.expanded)
            compare(on.value, true)
            compare(line.color, KestilColors.fontGray)
            verify(editor.parent !== null)
            mouseClick(findChild(tile, "tileSwitch"))
            compare(on.value, false)
            compare(line.text, "")
            Ksys.removeProvider("test.expand")
        }


        function test_value_icon_data() {
            return [
                {tag: "degrees", props: {value: "24.5", unit: "DEG", icon: "assets/icons/thermometer.svg"},
                 text: "24.5" + Ksys.getWord("DEG")},
                {tag: "percent", props: {value: "45", unit: "%"}, text: "45%"},
                {tag: "icon only", props: {icon: "assets/icons/warning.svg"}, text: null, round: true},
                {tag: "nothing", props: {}, text: null, size: [8, 2]},
            ]
        }
        function test_value_icon(data) {
            const badge = make(valueIcon, data.props)
            const text = findChild(badge, "valueText")
            if (data.text === null) {
                compare(text.visible, false)
                if (data.round)
                    compare(badge.width, badge.height)
                if (data.size)
                    compare([badge.width, badge.height], data.size)
            } else {
                verify(text.visible)
                compare(text.text, data.text)
            }
            verify(Ksys.getWord("DEG").indexOf("\u00B0") === 0)
        }
    }
}
