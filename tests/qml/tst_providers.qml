import QtQuick
import QtQuick.Controls
import QtTest
import Kestil.Shell

Item {
    id: host
    width: 400
    height: 300

    // The pattern every common control follows: resolve the key once when completed, show the
    // provider's value, write a choice back into it; without a provider show the value only.
    Component {
        id: boundSpinBox
        SpinBox {
            property string providerKey
            property StateProvider provider: null
            from: 0
            to: 100
            value: provider ? provider.value : 7
            onValueModified: if (provider) provider.value = value
            Component.onCompleted: provider = Ksys.getProvider(providerKey)
        }
    }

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

        function test_shared_notifier_binding() {
            const label = createTemporaryObject(reasonLabel, host)
            compare(label.text, "")
            CppSide.setLogoutReason("not_target")
            compare(label.text, "not_target")
            CppSide.setLogoutReason("")
        }
    }
}
