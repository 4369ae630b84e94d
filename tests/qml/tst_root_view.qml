import QtQuick
import QtTest
import Kestil.Shell

Item {
    id: host
    width: 1280
    height: 720

    function findChild(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findChild(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    TestCase {
        name: "RootView"
        when: windowShown

        property var root: null

        function init() {
            const component = Qt.createComponent("qrc:/Kestil/Shell/KestilApp.qml")
            compare(component.status, Component.Ready, component.errorString())
            root = component.createObject(host)
            verify(root !== null)
        }
        function cleanup() {
            root.destroy()
            root = null
        }

        function test_fillsTheWindowAndStartsOnTheStartPage() {
            compare(root.width, host.width)
            compare(root.height, host.height)
            compare(root.title, "Kestil for Home")
            tryVerify(() => root.stack.depth === 1)
            verify(Navigator.routes.length >= 1)
        }

        function test_aDialogAnswersWithItsButtonOrNullOutside() {
            // The controller list's delete button asks first; the dialog's delete button deletes.
            verify(Shell.storeController("aa:7e", "Spare"))
            const component = Qt.createComponent("qrc:/Kestil/Signin/DeleteControllerPage.qml")
            compare(component.status, Component.Ready, component.errorString())
            const page = createTemporaryObject(component, host, { width: host.width, height: host.height })
            waitForRendering(page)
            const stored = () => page.controllers.map(entry => entry.mac)
            verify(stored().indexOf("aa:7e") >= 0)
            const count = stored().length
            mouseClick(findChild(page, "delete_aa:7e"))
            const overlay = host.Window.window.contentItem
            tryVerify(() => findChild(overlay, "dialogButton_delete") !== null)
            compare(findChild(overlay, "dialogText").text, Ksys.getWord("conf_del"))
            mouseClick(findChild(overlay, "dialogButton_delete"))
            tryVerify(() => stored().length === count - 1)
            compare(stored().indexOf("aa:7e"), -1)
            tryVerify(() => findChild(overlay, "dialogButton_delete") === null)

            let answers = []
            ConfDialog.save(page, "Trend.csv", result => answers.push(result))
            tryVerify(() => findChild(overlay, "dialogButton_save") !== null)
            compare(findChild(overlay, "dialogText").text, Ksys.getWord("save") + ": Trend.csv")
            mouseClick(root, 5, 5) // outside the dialog
            tryCompare(answers, "length", 1)
            compare(answers[0], null)
        }

        function test_aDialogGoesWithWhatAskedForIt() {
            const overlay = host.Window.window.contentItem
            const asker = Qt.createQmlObject("import QtQuick; Item {}", host)
            let answers = []
            ConfDialog.updateConfirm(asker, result => answers.push(result))
            tryVerify(() => findChild(overlay, "dialogButton_update") !== null)
            asker.destroy()
            tryVerify(() => findChild(overlay, "dialogButton_update") === null)
            wait(50)
            compare(answers.length, 0)

            // Nobody asking: nothing opens, and the answer is none.
            ignoreWarning(new RegExp("a dialog asked without its opener"))
            ConfDialog.error(null, "failed", result => answers.push(result))
            compare(answers, [null])
            verify(findChild(overlay, "dialogText") === null)
        }

        Component {
            id: sheetContent
            Column {
                property var sheet
                width: 300
                BottomSheetTitle { width: parent.width; title: "scene"; sheet: parent.sheet }
                Item { width: 1; height: 100 }
            }
        }

        function test_aSheetClosesWithNoResultFromItsCloseButton() {
            let results = []
            UiHost.showSafeModalBottomSheet(sheetContent, { isDefaultHeight: false },
                                            result => results.push(result))
            const overlay = host.Window.window.contentItem
            tryVerify(() => findChild(overlay, "sheetClose") !== null)
            const sheet = findChild(overlay, "sheetClose")
            mouseClick(sheet)
            tryCompare(results, "length", 1)
            compare(results[0], null)
        }

        function test_theWaitingOverlayFollowsTheHost() {
            const page = Qt.createQmlObject("import Kestil.Shell; KestilScreen {}", host)
            page.showWaitingScreen()
            page.showWaitingScreen()
            verify(UiHost.waitingVisible)
            page.closeWaitingScreen()
            verify(!UiHost.waitingVisible)
            verify(!page.waiting)
            page.destroy()
        }

        function test_theSpinnerTurnsEachTimeTheOverlayOpens() {
            const page = Qt.createQmlObject("import Kestil.Shell; KestilScreen {}", host)
            const overlay = host.Window.window.contentItem
            for (let round = 1; round <= 2; ++round) {
                page.showWaitingScreen()
                tryVerify(() => findChild(overlay, "waitingSpinner") !== null)
                const spinner = findChild(overlay, "waitingSpinner")
                tryVerify(() => spinner.running, 1000, "round " + round)
                tryCompare(spinner.contentItem, "opacity", 1, 1000, "round " + round)
                verify(spinner.contentItem.visible)
                page.closeWaitingScreen()
                tryVerify(() => !spinner.running, 1000, "round " + round)
            }
            page.destroy()
        }
    }
}
