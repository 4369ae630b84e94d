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

    // Opens the sheets and dialogs, as the root view does.
    UiHostView {
        anchors.fill: parent
    }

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

        function isInside(item, ancestor) {
            for (; item; item = item.parent) {
                if (item === ancestor)
                    return true
            }
            return false
        }
        // A popup of the host, open and done with its entry.
        function openedPopup(name) {
            let popup = null
            tryVerify(() => {
                popup = findChild(host, name)
                return popup !== null && popup.opened
            })
            return popup
        }
        // Tab and Shift+Tab go round inside the popup and never reach the page behind it; the
        // stop with the focus is scrolled into view in every list around it.
        function tabAround(popup, times) {
            for (const key of [Qt.Key_Tab, Qt.Key_Backtab]) {
                for (let i = 0; i < times; ++i) {
                    keyClick(key)
                    const item = host.Window.activeFocusItem
                    verify(isInside(item, popup.contentItem), "Tab left the popup for " + item)
                    verifyInView(item)
                }
            }
        }
        // Inside every list around it that is shorter than its content.
        function verifyInView(item) {
            for (let view = item.parent; view; view = view.parent) {
                if (view.contentY === undefined || view.contentHeight <= view.height)
                    continue
                const at = item.mapToItem(view, 0, 0)
                verify(at.y >= 0 && at.y + item.height <= view.height,
                       item + " at " + at.y + " outside the list's " + view.height)
            }
        }

        function test_sheetsAndDialogsHoldTheFocus() {
            const page = openPage("qrc:/Kestil/System/LanguagePage.qml")
            page.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Tab)
            const face = findChild(page, "langSelection")
            verify(ringShown(face))
            const before = host.Window.activeFocusItem

            // The language sheet: ten rows in a list shorter than they are.
            keyClick(Qt.Key_Space)
            const sheet = openedPopup("bottomSheet")
            const list = findChild(sheet.contentItem, "listArea")
            verify(list.contentHeight > list.height + 100)
            tabAround(sheet, 15)
            verify(list.contentY > 0) // it scrolled to reach the rows below
            keyClick(Qt.Key_Escape)
            tryVerify(() => findChild(host, "bottomSheet") === null)
            compare(host.Window.activeFocusItem, before)

            // The waiting overlay keeps the keys off the page (no second press of a button).
            sheets.clear()
            page.showWaitingScreen()
            const overlay = openedPopup("waitingOverlay")
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Space)
            verify(isInside(host.Window.activeFocusItem, overlay.contentItem.parent)) // its own item
            compare(sheets.count, 0)
            page.closeWaitingScreen()
            tryVerify(() => host.Window.activeFocusItem === before)

            // A confirmation dialog, opened by Space on a delete button of the controller list:
            // its two buttons, round and round. Escape closes it, deleting nothing, and the focus
            // goes back to the button; Enter on its delete button deletes.
            verify(Shell.storeController("aa:7f", "Spare"))
            const controllerPage = openPage("qrc:/Kestil/Signin/DeleteControllerPage.qml")
            const stored = () => controllerPage.controllers.map(entry => entry.mac)
            const count = stored().length
            const deleteButton = findChild(controllerPage, "delete_aa:7f")
            controllerPage.forceActiveFocus()
            for (let i = 0; i < 10 && !isInside(host.Window.activeFocusItem, deleteButton); ++i)
                keyClick(Qt.Key_Tab)
            verify(isInside(host.Window.activeFocusItem, deleteButton))
            const onButton = host.Window.activeFocusItem
            keyClick(Qt.Key_Space)
            let dialog = openedPopup("confDialog")
            tabAround(dialog, 5)
            keyClick(Qt.Key_Escape)
            tryVerify(() => findChild(host, "confDialog") === null)
            compare(stored().length, count)
            compare(host.Window.activeFocusItem, onButton)

            keyClick(Qt.Key_Space)
            dialog = openedPopup("confDialog")
            const yes = findChild(dialog.contentItem, "dialogButton_delete")
            for (let i = 0; i < 3 && !isInside(host.Window.activeFocusItem, yes); ++i)
                keyClick(Qt.Key_Tab)
            verify(isInside(host.Window.activeFocusItem, yes))
            keyClick(Qt.Key_Enter)
            tryVerify(() => stored().length === count - 1)
            compare(stored().indexOf("aa:7f"), -1)
        }

        function test_aLongPageFollowsTheFocus() {
            verify(Shell.makeController("Admin", { schedule: true, interlock: true, history: true }))
            const component = Qt.createComponent("qrc:/Kestil/System/SystemPage.qml")
            compare(component.status, Component.Ready, component.errorString())
            const page = createTemporaryObject(component, host, { width: host.width, height: 360 })
            waitForRendering(page)
            const menu = findChild(page, "menu")
            verify(menu.contentHeight > menu.height + 100)
            // Round the menu and past its end both ways, the list scrolling after the focus.
            page.forceActiveFocus()
            for (const key of [Qt.Key_Tab, Qt.Key_Backtab]) {
                let deepest = 0
                for (let i = 0; i < 14; ++i) {
                    keyClick(key)
                    verify(isInside(host.Window.activeFocusItem, menu))
                    verifyInView(host.Window.activeFocusItem)
                    deepest = Math.max(deepest, menu.contentY)
                }
                verify(deepest > 0)
            }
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
