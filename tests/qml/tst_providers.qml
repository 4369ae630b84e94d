import QtQuick
import QtQuick.Controls
import QtTest
import Kestil.Shell
import Kestil.Controls

Item {
    id: host
    width: 400
    height: 300

    // The pattern every common control follows: hold the key's provider through a ProviderRef
    // (registered, replaced or removed at any time), show its value, write a choice back into
    // it; without a provider show the value only.
    Component {
        id: boundSpinBox
        SpinBox {
            id: spin
            property string providerKey
            property StateProvider provider: providerRef.provider
            from: 0
            to: 100
            value: provider ? provider.value : 7
            onValueModified: if (provider) provider.value = value
            ProviderRef {
                id: providerRef
                key: spin.providerKey
            }
        }
    }
    Component {
        id: lateControls
        Column {
            readonly property alias toggle: toggle
            readonly property alias input: input
            ToggleOnOff {
                id: toggle
                providerKey: "late.state"
                trueLabel: "on"
                falseLabel: "off"
            }
            ValueInput {
                id: input
                providerKey: "late.value"
            }
        }
    }
    Component { id: boolProvider; OwnBoolProvider {} }
    Component { id: textProvider; OwnTextProvider {} }

    Component {
        id: reasonLabel
        Label { text: Ksys.logoutReason.value }
    }

    TestCase {
        name: "ProviderBinding"
        when: windowShown

        function test_control_follows_cpp_and_writes_back() {
            CppSide.registerInt("count", 5)
            const spin = createTemporaryObject(boundSpinBox, host, {providerKey: "count"})
            verify(spin.provider !== null)
            compare(spin.provider.kind, "int")
            compare(spin.value, 5)

            CppSide.setInt("count", 42)
            compare(spin.value, 42)

            spin.forceActiveFocus()
            keyClick(Qt.Key_Up)
            compare(spin.value, 43)
            compare(CppSide.intValue("count"), 43)

            // The control keeps following C++ after the user wrote a value.
            CppSide.setInt("count", 10)
            compare(spin.value, 10)
            CppSide.removeProvider("count")
        }

        function test_control_without_provider_stores_nothing() {
            const spin = createTemporaryObject(boundSpinBox, host, {providerKey: "nobody"})
            compare(spin.provider, null)
            compare(spin.value, 7)
            spin.forceActiveFocus()
            keyClick(Qt.Key_Up)
            compare(spin.value, 8)
            compare(Ksys.getProvider("nobody"), null)
        }

        // A control made before its key is registered takes the provider once it is, the next
        // one when it is replaced, and none once it is removed or destroyed.
        function test_controls_made_before_their_providers_follow_them() {
            const spin = createTemporaryObject(boundSpinBox, host, {providerKey: "late"})
            const controls = createTemporaryObject(lateControls, host, {y: 60})
            compare(spin.provider, null)
            compare(spin.value, 7)
            compare(controls.toggle.held, false)
            compare(controls.input.text, "")

            CppSide.registerInt("late", 5)
            verify(spin.provider !== null)
            compare(spin.value, 5)
            spin.forceActiveFocus()
            keyClick(Qt.Key_Up)
            compare(CppSide.intValue("late"), 6)
            CppSide.registerInt("late", 20)
            compare(spin.value, 20)
            CppSide.removeProvider("late")
            compare(spin.provider, null)
            compare(spin.value, 7)

            const state = createTemporaryObject(boolProvider, host, {value: true})
            const value = createTemporaryObject(textProvider, host, {value: "30"})
            Ksys.setProvider("late.state", state)
            Ksys.setProvider("late.value", value)
            compare(controls.toggle.provider, state)
            compare(controls.toggle.held, true)
            compare(controls.input.text, "30")
            // Taps and typing reach the providers registered after the controls were made.
            mouseClick(controls.toggle, controls.toggle.width * 0.75, 15)
            compare(state.value, false)
            controls.input.input.forceActiveFocus()
            controls.input.input.selectAll()
            keyClick(Qt.Key_2)
            keyClick(Qt.Key_8)
            compare(value.value, "28")
            state.destroy()
            tryCompare(controls.toggle, "provider", null)
            Ksys.removeProvider("late.state")
            Ksys.removeProvider("late.value")
            compare(controls.input.provider, null)
        }

        function test_shared_notifier_binding() {
            const label = createTemporaryObject(reasonLabel, host)
            compare(label.text, "")
            CppSide.setLogoutReason("not_target")
            compare(label.text, "not_target")
            CppSide.setLogoutReason("")
        }
    }
}
