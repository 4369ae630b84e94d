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

        function test_read_only_keeps_text_selectable_and_writes_nothing() {
            const provider = registered("test.text", "held")
            const field = make(textInput, {providerKey: "test.text", initialText: "admin", readOnly: true})
            typeInto(field, "xyz")
            compare(field.text, "admin")
            compare(provider.value, "held")
            field.input.selectAll()
            compare(field.input.selectedText, "admin")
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
            // At most 30 characters.
            compare(field.input.maximumLength, 30)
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
