import QtQuick
import QtTest
import Kestil.Shell
import Kestil.Controls

// The three text fields: what they write, their limits and counter, and the eye button.
Item {
    id: host
    width: 500
    height: 400

    TestCase {
        name: "TextInputs"
        when: windowShown

        Component { id: textProvider; OwnTextProvider {} }
        Component { id: textInput; TextInputKestil { hint: "name"; frameWidth: 300 } }
        Component { id: passwdInput; PasswdInput { frameWidth: 300 } }
        Component { id: valueInput; ValueInput { boxWidth: 80 } }
        Component { id: selectionFace; SelectionFace { width: 200; text: "Living AC" } }
        Component { id: stdSwitch; StdSwitch {} }
        Component { id: boolProvider; OwnBoolProvider {} }

        function cleanup() {
            Ksys.removeProvider("test.text")
        }

        function make(component, properties) {
            const object = createTemporaryObject(component, host, properties || {})
            verify(object !== null)
            return object
        }
        function registered(key, value) {
            const provider = make(textProvider)
            provider.value = value
            Ksys.setProvider(key, provider)
            return provider
        }
        function typeInto(field, text) {
            mouseClick(field.input)
            verify(field.input.activeFocus)
            keyClick(Qt.Key_End)
            for (const c of text)
                keyClick(c)
        }


        // Every field writes each edit; none writes what it starts from.
        function test_typing_writes_the_provider_data() {
            return [
                {tag: "TextInputKestil", component: textInput, props: {initialText: "ab"}, start: "ab"},
                {tag: "PasswdInput", component: passwdInput, props: {initValue: "ab"}, start: "ab"},
                {tag: "ValueInput", component: valueInput, props: {}, start: "held"},
            ]
        }
        function test_typing_writes_the_provider(data) {
            const provider = registered("test.text", "held")
            const field = make(data.component, Object.assign({providerKey: "test.text"}, data.props))
            compare(field.text, data.start)
            compare(provider.value, "held")
            typeInto(field, "x")
            compare(provider.value, data.start + "x")
            keyClick(Qt.Key_Backspace)
            compare(provider.value, data.start)
            // Clearing writes the empty text.
            field.input.selectAll()
            keyClick(Qt.Key_Delete)
            compare(provider.value, "")
        }

        function test_no_provider_works_on_screen_and_stores_nothing_data() {
            return [{tag: "TextInputKestil", component: textInput},
                    {tag: "PasswdInput", component: passwdInput},
                    {tag: "ValueInput", component: valueInput}]
        }
        function test_no_provider_works_on_screen_and_stores_nothing(data) {
            const field = make(data.component, {providerKey: "test.nobody"})
            typeInto(field, "abc")
            compare(field.text, "abc")
            compare(field.provider, null)
            compare(Ksys.getProvider("test.nobody"), null)
        }

        function test_length_limit_and_counter() {
            const provider = registered("test.text", "")
            const field = make(textInput, {providerKey: "test.text", counterText: true})
            const hint = findChild(field, "hint")
            verify(hint.visible)
            typeInto(field, "a")
            verify(!hint.visible)
            compare(provider.value, "a")
            typeInto(field, "bcdefghijklmnopqrstuvwxyz01234")
            compare(field.text.length, 30)
            // The 31st character is refused.
            keyClick("Z")
            compare(field.text.length, 30)
            compare(provider.value, "abcdefghijklmnopqrstuvwxyz0123")
            compare(findChild(field, "count").text, "30")
            compare(findChild(field, "count").color, KestilColors.active)
            compare(findChild(field, "maximum").text, "/30")
            compare(findChild(field, "maximum").color, KestilColors.fontGray)
            verify(findChild(field, "counter").visible)
            verify(!findChild(make(textInput), "counter").visible)
        }

        function test_long_text_is_cut_to_length_data() {
            return [{tag: "TextInputKestil", component: textInput, props: {length: 5}},
                    {tag: "ValueInput", component: valueInput, props: {length: 5}}]
        }
        function test_long_text_is_cut_to_length(data) {
            const provider = registered("test.text", "")
            const field = make(data.component, Object.assign({providerKey: "test.text"}, data.props))
            typeInto(field, "1234567")
            compare(field.text, "12345")
            compare(provider.value, "12345")
            // An insertion, as a paste makes it, is cut as well.
            field.input.text = ""
            field.input.insert(0, "abcdefgh")
            compare(field.text, "abcde")
        }

        // Characters as a person counts them: an emoji is one, never cut in half; a stored text
        // longer than the limit opens whole and takes no more until it is short enough. Every
        // field keeps the controller's bound of 50 UTF-16 units too, and makes a pasted line
        // break a blank, as it shows it.
        function test_whole_characters_data() {
            const grin = "\u{1F600}"
            const heavy = "Z" + "\u0301".repeat(2000)
            const a29 = "a".repeat(29)
            const long49 = "Living room evening lights and shutters, weekdays"
            return [
                {tag: "field: an emoji counts one", component: textInput, length: 30,
                 start: "Ab", insert: grin, shown: "Ab" + grin, count: 3},
                {tag: "field: an emoji as the last character", component: textInput, length: 30,
                 start: a29, insert: grin, shown: a29 + grin, count: 30},
                {tag: "field: an emoji past the limit", component: textInput, length: 30,
                 start: a29 + "a", insert: grin, shown: a29 + "a", count: 30},
                {tag: "field: a long stored name", component: textInput, length: 30,
                 start: long49, insert: "x", shown: long49, count: 49},
                {tag: "box: an emoji as the last character", component: valueInput, length: 20,
                 start: "a".repeat(19), insert: grin, shown: "a".repeat(19) + grin},
                {tag: "box: an emoji past the limit", component: valueInput, length: 20,
                 start: "a".repeat(20), insert: grin, shown: "a".repeat(20)},
                {tag: "box: a long stored value", component: valueInput, length: 20,
                 start: long49, insert: "x", shown: long49},
                {tag: "password: an emoji as the last character", component: passwdInput,
                 length: 30, start: a29, insert: grin, shown: a29 + grin},
                {tag: "password: a long stored password", component: passwdInput, length: 30,
                 start: long49, insert: "x", shown: long49},
                {tag: "field: a letter under 2000 marks", component: textInput, length: 30,
                 start: "Ab", insert: heavy, shown: "Ab", count: 2},
                {tag: "field: a stored name over the unit bound", component: textInput, length: 30,
                 start: grin.repeat(26), insert: "x", shown: grin.repeat(26), count: 26},
                {tag: "field: a pasted line break", component: textInput, length: 30,
                 start: "Bob", insert: "\r\nSmith\t", shown: "Bob Smith ", count: 10},
                {tag: "box: a letter under 2000 marks", component: valueInput, length: 20,
                 start: "12", insert: heavy, shown: "12"},
                {tag: "password: a letter under 2000 marks", component: passwdInput, length: 30,
                 start: "secret", insert: heavy, shown: "secret"},
                {tag: "password: a pasted line break", component: passwdInput, length: 30,
                 start: "pass", insert: "\nword", shown: "pass word"},
            ]
        }
        function test_whole_characters(data) {
            const provider = registered("test.text", data.start)
            // The field starts from its initial text, the box from its provider, the password
            // field (30 characters) from its initial value.
            const field = make(data.component, Object.assign(
                                   {providerKey: "test.text"},
                                   data.component === textInput
                                       ? {length: data.length, initialText: data.start, counterText: true}
                                   : data.component === passwdInput
                                       ? {initValue: data.start} : {length: data.length}))
            compare(field.length, data.length)
            // Opened whole, however long.
            compare(field.text, data.start)
            // Typed or pasted at the end, as an input method hands over a character.
            field.input.forceActiveFocus()
            field.input.cursorPosition = field.input.text.length
            field.input.insert(field.input.text.length, data.insert)
            compare(field.text, data.shown)
            compare(provider.value, data.shown)
            compare(field.input.cursorPosition, data.shown.length)
            if (data.count !== undefined) {
                compare(findChild(field, "count").text, String(data.count))
                compare(findChild(field, "count").color,
                        data.count > data.length || data.shown.length > 50 ? KestilColors.alert
                                                                           : KestilColors.active)
            }
            // Shortening is taken at any length, a whole character at a time; the provider holds
            // what is shown.
            keyClick(Qt.Key_Backspace)
            compare(field.text, data.shown.slice(0, data.shown.endsWith("\u{1F600}") ? -2 : -1))
            compare(provider.value, field.text)
        }

        function test_read_only_keeps_text_selectable_and_writes_nothing() {
            const provider = registered("test.text", "held")
            const field = make(textInput, {providerKey: "test.text", initialText: "admin", readOnly: true})
            typeInto(field, "xyz")
            compare(field.text, "admin")
            compare(provider.value, "held")
            field.input.selectAll()
            compare(field.input.selectedText, "admin")
        }

        // What cannot be changed lies unfilled inside an outline: told apart from a value box that
        // can be changed by its fill, not only by a missing chevron. `at` is a point of the face
        // clear of its text, `edge` one on its outline.
        function test_fixed_faces_differ_from_live_value_boxes_data() {
            return [
                {tag: "a fixed selection", component: selectionFace, props: {fixed: true},
                 at: [4, 19], edge: [0, 19]},
                {tag: "a read-only field", component: textInput,
                 props: {readOnly: true, initialText: "Evening"}, at: [2, 20], edge: [0, 20]},
                {tag: "a read-only value box", component: valueInput, props: {readOnly: true},
                 at: [4, 12], edge: [0, 12]},
            ]
        }
        function test_fixed_faces_differ_from_live_value_boxes(data) {
            const live = make(valueInput, {x: 300, y: 300})
            const fixed = make(data.component, data.props)
            waitForRendering(fixed)
            const liveFill = grabImage(live).pixel(4, 12)
            compare(liveFill, KestilColors.inputArea)
            const image = grabImage(fixed)
            verify(!Qt.colorEqual(image.pixel(data.at[0], data.at[1]), liveFill),
                   "filled as a live value box")
            compare(image.pixel(data.edge[0], data.edge[1]), KestilColors.inactive)
        }

        // A switch the controller gave no value for is drawn as having none: no knob, a dash, not
        // an "off" switch.
        function test_switch_without_value_is_not_drawn_off() {
            const off = make(stdSwitch, {provider: make(boolProvider, {value: false})})
            const none = make(stdSwitch, {x: 100})
            waitForRendering(none)
            verify(findChild(off, "knob").visible)
            verify(!findChild(off, "noValue").visible)
            verify(!findChild(none, "knob").visible)
            verify(findChild(none, "noValue").visible)
            verify(!grabImage(none).equals(grabImage(off)), "drawn as an off switch")
            compare(none.checked, false)
            mouseClick(none)
            compare(none.checked, false)
        }

        function test_password_eye_toggles_without_losing_text_or_caret() {
            const provider = registered("test.text", "")
            const field = make(passwdInput, {providerKey: "test.text"})
            compare(field.obscured.value, true)
            compare(findChild(field, "hint").text, Ksys.getWord("passwd"))
            typeInto(field, "s3cret")
            compare(field.input.displayText, "\u2022\u2022\u2022\u2022\u2022\u2022")
            field.input.cursorPosition = 3
            const eye = findChild(field, "eyeButton")
            compare(eye.asset, "assets/icons/eyes_hidden.svg")
            mouseClick(eye)
            compare(field.obscured.value, false)
            compare(eye.asset, "assets/icons/eyes_visible.svg")
            compare(field.input.displayText, "s3cret")
            compare(field.input.cursorPosition, 3)
            mouseClick(eye)
            compare(field.input.displayText, "\u2022\u2022\u2022\u2022\u2022\u2022")
            compare(field.text, "s3cret")
            compare(provider.value, "s3cret")
            // At most 30 characters, counted whole.
            compare(field.length, 30)
            // A new control starts obscured again.
            compare(make(passwdInput).obscured.value, true)
        }

        function test_value_input_box() {
            registered("test.text", "21.5")
            const box = make(valueInput, {providerKey: "test.text"})
            compare(box.height, 25)
            compare(box.width, 80)
            compare(box.input.horizontalAlignment, TextInput.AlignRight)
            compare(box.text, "21.5")
        }
    }
}
