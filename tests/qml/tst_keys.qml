import QtQuick
import QtTest
import Kestil.Shell

// The keyboard through real pages: Tab walks the fields and buttons in reading order, the stop
// holding the focus shows its ring, Space and Enter press what holds the focus, and Enter in a
// form's last field does what its main button does.
Item {
    id: host
    width: 420
    height: 800

    SignalSpy { id: sheets; target: UiHost; signalName: "sheetRequested" }

    TestCase {
        name: "Keys"
        when: windowShown

        // The name of the stop holding the focus: the nearest named item around it.
        function focusName(names) {
            for (let item = host.Window.activeFocusItem; item; item = item.parent) {
                if (names.indexOf(item.objectName) >= 0)
                    return item.objectName
            }
            return "(none: " + host.Window.activeFocusItem + ")"
        }
        function walk(page, names) {
            page.forceActiveFocus()
            const seen = []
            for (let i = 0; i < names.length; ++i) {
                keyClick(Qt.Key_Tab)
                seen.push(focusName(names))
            }
            compare(seen, names)
            keyClick(Qt.Key_Backtab)
            compare(focusName(names), names[names.length - 2])
        }
        function type(text) {
            for (const c of text)
                keyClick(c)
        }
        function ringShown(item) {
            const ring = findChild(item, "focusRing")
            return ring !== null && ring.visible
        }
        function openPage(url) {
            const component = Qt.createComponent(url)
            compare(component.status, Component.Ready, component.errorString())
            const page = createTemporaryObject(component, host, { width: host.width, height: host.height })
            verify(page !== null)
            waitForRendering(page)
            return page
        }

        function test_theLoginPage() {
            verify(Shell.makeController("admin", {})) // the stored controllers, loaded
            const page = openPage("qrc:/Kestil/Signin/LoginPage.qml")
            const names = ["controllerSelector", "user", "passwd", "eyeButton", "terms", "openTerms", "login"]

            // Typed account and the terms ticked with Space, all from the keyboard.
            page.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Tab)
            compare(focusName(names), "user")
            type("admin")
            keyClick(Qt.Key_Tab)
            type("secret")
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Tab)
            compare(focusName(names), "terms")
            verify(ringShown(findChild(page, "terms")))
            if (page.terms.value === true)
                keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Space)
            compare(page.terms.value, true)
            verify(page.loginEnabled)

            // The whole page in reading order, the login button last.
            walk(page, names)

            // The selector opens its sheet from the keyboard.
            page.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(ringShown(findChild(page, "controllerSelector")))
            sheets.clear()
            keyClick(Qt.Key_Space)
            compare(sheets.count, 1)

            // Enter in the password field starts the login.
            findChild(page, "passwd").input.forceActiveFocus()
            verify(!page.waiting)
            keyClick(Qt.Key_Return)
            tryVerify(() => page.waiting)
        }

        function test_thePasswordPage() {
            const page = openPage("qrc:/Kestil/System/PasswordPage.qml")
            const names = ["backButton", "saveButton", "firstInput", "secondInput"]
            page.forceActiveFocus()
            const seen = []
            for (let i = 0; i < 6; ++i) {
                keyClick(Qt.Key_Tab)
                seen.push(focusName(names.concat(["eyeButton"])))
            }
            // Each password field is followed by its eye button.
            compare(seen, ["backButton", "saveButton", "firstInput", "eyeButton", "secondInput", "eyeButton"])

            // Enter in the last field saves, as the title bar's "save" does: both fields empty.
            findChild(page, "secondInput").input.forceActiveFocus()
            compare(page.messageKey, "")
            keyClick(Qt.Key_Enter)
            compare(page.messageKey, "no_password")
        }
    }
}
