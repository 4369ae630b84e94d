import QtQuick
import QtTest
import Kestil.Shell
import Kestil.Controls
import Kestil.Operation

// The operation controls driven by mouse and keys: each only changes its provider.
Item {
    id: host
    width: 900
    height: 800

    UiHostView {
        id: uiHost
        anchors.fill: parent
        z: 10
    }

    TestCase {
        name: "OperationControls"
        when: windowShown

        Component { id: textProvider; OwnTextProvider {} }
        Component { id: boolProvider; OwnBoolProvider {} }
        Component { id: realProvider; OwnRealProvider {} }
        Component { id: listProvider; OwnListProvider {} }
        Component { id: colorProvider; OwnColorProvider {} }

        Component { id: operationButton; OperationButton { buttonWidth: 55 } }
        Component {
            id: inlineIcons
            OperationButton {
                providerKey: "op.mode"
                icons: ({ "L": "assets/icons/fan3_1.svg", "M": "assets/icons/fan3_2.svg",
                          "H": "assets/icons/fan3_3.svg", "A": "assets/icons/fan3_auto.svg" })
            }
        }
        Component { id: stateButton; OperationStateButton { iconAsset: "assets/icons/power.svg" } }
        Component { id: rcProh; RcProh {} }
        Component { id: valueInput; ValueInputOperation { unit: "%" } }
        Component { id: setpointPanel; SetpointPanel { pointId: "p1" } }
        Component { id: simplePanel; SimpleSetpointPanel { pointId: "ir1" } }
        Component { id: rgbButton; OperationRgbButton {} }

        // Handed over as [value, icon] pairs: a JS object passed through createObject's
        // properties becomes a map sorted by key.
        readonly property var lmh: ({ "L": "assets/icons/fan3_1.svg", "M": "assets/icons/fan3_2.svg",
                                      "H": "assets/icons/fan3_3.svg" })
        readonly property var lmhPairs: [["L", lmh.L], ["M", lmh.M], ["H", lmh.H]]
        readonly property var coolRecord: ({ "actual_mode": "C", "temp": 25, "sp_step": 0.5,
                                             "csp_limit_valid": false, "csp_range": [18, 32] })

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
        // A click within a double click's time of the one that closed a dialog is dropped as
        // that double click's second: each test clicks once that time is over, as a person does.
        function init() {
            tryVerify(() => !UiHost.holdingPresses)
        }
        function cleanup() {
            // A dialog left open by a failed check would swallow the next test's clicks.
            const dialog = findChild(uiHost, "contentDialog")
            if (dialog) {
                dialog.close()
                tryVerify(() => findChild(uiHost, "contentDialog") === null)
            }
            for (const key of ["op.mode", "op.stat", "rc_proh", "av", "op.csp", "sp", "op.rgb"])
                Ksys.removeProvider(key)
        }

        function test_operation_button_cycles_data() {
            return [
                {tag: "middle to last", start: "M", taps: ["H"]},
                {tag: "last wraps", start: "H", taps: ["L", "M"]},
                {tag: "not in the map", start: "X", taps: ["M"], shown: "L"},
            ]
        }
        function test_operation_button_cycles(data) {
            const provider = registered(textProvider, "op.mode", data.start)
            const button = make(operationButton, {providerKey: "op.mode", icons: lmhPairs, wordKey: "mode"})
            compare(button.asset, lmh[data.shown || data.start])
            compare(findChild(button, "operationCaption").text, Ksys.getWord("mode"))
            for (const expected of data.taps) {
                mouseClick(button)
                compare(provider.value, expected)
                compare(button.asset, lmh[expected])
            }
        }

        function test_operation_button_keys_and_no_provider() {
            const provider = registered(textProvider, "op.mode", "L")
            const button = make(operationButton, {providerKey: "op.mode", icons: lmhPairs})
            compare(findChild(button, "operationCaption").visible, false)
            button.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            compare(provider.value, "H")
            // An object written in QML keeps its members' order: H is followed by A.
            const written = make(inlineIcons)
            mouseClick(written)
            compare(provider.value, "A")
            // Unregistered: the first icon, taps do nothing.
            const lone = make(operationButton, {providerKey: "op.none",
                                                icons: OperationValues.valueSet("fanstep",
                                                    {"fanstep_cap": {"S": 2}})})
            compare(lone.asset, "assets/icons/fan2_1.svg")
            mouseClick(lone)
            compare(lone.presentValue, "")
            compare(Ksys.getProvider("op.none"), null)
        }

        function test_state_button_taps_and_summary() {
            const provider = registered(boolProvider, "op.stat", true)
            const button = make(stateButton, {providerKey: "op.stat", wordKeyOn: "on", wordKeyOff: "off"})
            const word = findChild(button, "stateWord")
            compare(word.text, Ksys.getWord("on"))
            compare(button.getSubtitleOutput(host), Ksys.getWord("on"))
            tryCompare(findChild(button, "stateFace"), "color", KestilColors.active)
            mouseClick(button)
            compare(provider.value, false)
            compare(word.text, Ksys.getWord("off"))
            compare(button.getSubtitleOutput(host), Ksys.getWord("off"))
            tryCompare(findChild(button, "stateFace"), "color", KestilColors.background)
            button.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Enter)
            compare(provider.value, true)

            const lone = make(stateButton, {providerKey: "op.none", wordKeyOn: "", wordKeyOff: "open"})
            compare(findChild(lone, "stateWord").visible, false)
            mouseClick(lone)
            compare(lone.on, false)
        }

        function test_value_input_writes_av_and_sums_up() {
            const empty = make(valueInput)
            compare(empty.getSubtitleOutput(host), "")
            const provider = registered(textProvider, "av", "4")
            const input = make(valueInput)
            mouseClick(findChild(input, "avInput"))
            keyClick(Qt.Key_End)
            keyClick("5")
            compare(provider.value, "45")
            compare(input.getSubtitleOutput(host), "45%")
        }

        function test_rc_proh_writes_a_new_list() {
            const provider = registered(listProvider, "rc_proh", [true, false, true, false])
            const boxes = make(rcProh, {mode: "Ac"})
            compare(boxes.getSubtitleOutput(host), " " + Ksys.getWord("stat") + " " + Ksys.getWord("mode"))
            compare(findChild(boxes, "prohBox0").checked, true)
            compare(findChild(boxes, "prohBox1").checked, false)
            const before = provider.value
            mouseClick(findChild(boxes, "prohBox3"))
            compare(provider.value, [true, false, true, true])
            compare(before, [true, false, true, false])
            mouseClick(findChild(boxes, "prohBox0"))
            compare(provider.value, [false, false, true, true])
            compare(boxes.getSubtitleOutput(host),
                    " " + Ksys.getWord("mode") + " " + Ksys.getWord("fanstep"))
            // A new editor starts from the list as last written.
            const again = make(rcProh, {mode: "Ac"})
            compare(findChild(again, "prohBox3").checked, true)
            compare(findChild(again, "prohBox0").checked, false)
        }

        function test_rc_proh_hrv_and_short_list() {
            const provider = registered(listProvider, "rc_proh", [true])
            const hrv = make(rcProh, {mode: "Hrv"})
            compare(findChild(hrv, "prohBox1"), null)
            compare(hrv.getSubtitleOutput(host), " " + Ksys.getWord("stat"))
            // An "Ac" editor over a list of one: the missing boxes read false and write nothing.
            const ac = make(rcProh, {mode: "Ac"})
            mouseClick(findChild(ac, "prohBox2"))
            compare(provider.value, [true])
            mouseClick(findChild(hrv, "prohBox0"))
            compare(provider.value, [false])
            compare(hrv.getSubtitleOutput(host), "")
        }

        function test_setpoint_dial_buttons_and_keys() {
            const provider = registered(realProvider, "op.csp", 24)
            const dial = make(setpointPanel, {providerKey: "op.csp", record: coolRecord})
            compare(dial.active, true)
            compare(findChild(dial, "dialFigures").text, "24")
            compare(findChild(dial, "dialDecimal").text, ".0")
            compare(findChild(dial, "dialMinimum").text, "18.0°C")
            compare(findChild(dial, "dialRoom").text, " 25.0 °C")
            mouseClick(findChild(dial, "dialPlus"))
            compare(provider.value, 24.5)
            compare(findChild(dial, "dialDecimal").text, ".5")
            mouseClick(findChild(dial, "dialMinus"))
            mouseClick(findChild(dial, "dialMinus"))
            compare(provider.value, 23.5)
            findChild(dial, "dialPlus").forceActiveFocus()
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Space)
            compare(provider.value, 24)
            // The page's own change of the provider redraws the dial.
            provider.value = 31.95
            compare(findChild(dial, "dialFigures").text, "32")
            mouseClick(findChild(dial, "dialPlus"))
            compare(provider.value, 32)
            compare(dial.fraction, 0.923125)
        }

        function test_setpoint_dial_without_provider_or_mode() {
            const dial = make(setpointPanel, {providerKey: "op.none", record: coolRecord})
            compare(dial.value, 18)
            mouseClick(findChild(dial, "dialPlus"))
            compare(dial.value, 18)
            const provider = registered(realProvider, "op.csp", 24)
            const idle = make(setpointPanel, {providerKey: "op.csp", record: {"actual_mode": "D"}})
            compare(idle.active, false)
            idle.plus()
            compare(provider.value, 24)
        }

        function test_simple_dial_on_sp() {
            const provider = registered(realProvider, "sp", 24)
            const dial = make(simplePanel)
            compare(findChild(dial, "dialFigures").text, "24")
            compare(findChild(dial, "dialDecimal").visible, false)
            compare(findChild(dial, "dialRoom").visible, false)
            compare(dial.modeColor, KestilColors.green)
            mouseClick(findChild(dial, "dialPlus"))
            compare(provider.value, 25)
            mouseClick(findChild(dial, "dialMinus"))
            mouseClick(findChild(dial, "dialMinus"))
            compare(provider.value, 23)
        }

        function openPicker(button) {
            mouseClick(button)
            let dialog = null
            tryVerify(() => (dialog = findChild(uiHost, "contentDialog")) !== null && dialog.opened)
            return dialog
        }

        function test_colour_wheel_hex_and_escape() {
            const provider = registered(colorProvider, "op.rgb", Qt.rgba(0, 0, 1, 0.5))
            const button = make(rgbButton, {providerKey: "op.rgb"})
            compare(button.getSubtitleOutput(host), "0x0000FF")
            const dialog = openPicker(button)
            const wheel = findChild(dialog.contentItem, "colorWheel")
            const hex = findChild(dialog.contentItem, "hexInput")
            waitForRendering(wheel)
            compare(hex.text, OperationValues.hexText(provider.value))
            // The right rim at full brightness is red, written opaque.
            mouseClick(findChild(dialog.contentItem, "valueStrip"), 12, 0)
            mouseClick(wheel, wheel.width - 1, wheel.height / 2)
            compare(OperationValues.hexText(provider.value), "FFFF0000")
            compare(button.getSubtitleOutput(host), "0xFF0000")
            compare(hex.text, "FFFF0000")
            // Typed: written with its alpha.
            mouseClick(hex)
            hex.selectAll()
            for (const c of "80123456")
                keyClick(c)
            compare(OperationValues.hexText(provider.value), "80123456")
            // Text that is no colour leaves the colour.
            keyClick(Qt.Key_Backspace)
            compare(OperationValues.hexText(provider.value), "80123456")
            compare(findChild(dialog.contentItem, "pickerHexFrame").border.color, KestilColors.alert)
            // Escape closes; the last colour stays.
            keyClick(Qt.Key_Escape)
            tryVerify(() => findChild(uiHost, "contentDialog") === null)
            compare(button.getSubtitleOutput(host), "0x123456")
            compare(findChild(button, "colorDot").color, provider.value)
        }

        function test_colour_button_keys_and_done() {
            registered(colorProvider, "op.rgb", "#FF000000")
            const button = make(rgbButton, {providerKey: "op.rgb"})
            compare(button.getSubtitleOutput(host), "0x000000")
            button.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Return)
            let dialog = null
            tryVerify(() => (dialog = findChild(uiHost, "contentDialog")) !== null && dialog.opened)
            mouseClick(findChild(dialog.contentItem, "colorDone"))
            tryVerify(() => findChild(uiHost, "contentDialog") === null)
        }
    }
}
