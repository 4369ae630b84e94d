pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kestil.Shell

// The root view: the page stack that the navigator drives, the waiting overlay, and the
// dialogs and bottom sheets that pages open through the UI host.
Pane {
    id: root
    objectName: "kestilApp"
    // The application's name; the window keeps its own title.
    readonly property string title: "Kestil for Home"
    readonly property alias stack: stack

    anchors.fill: parent
    padding: 0
    // The linter of Qt 6.4 has no type information for QLocale.
    locale: Qt.locale("en_US") // qmllint disable type
    font: KestilStyle.sized(14, 400, Ksys.wordRevision)
    Material.theme: Material.Light
    Material.accent: KestilColors.active
    Material.primary: KestilColors.active
    Material.background: KestilColors.background
    background: Rectangle {
        color: KestilColors.background
        Behavior on color { ColorAnimation { duration: 200 } }
    }

    StackView {
        id: stack
        objectName: "pageStack"
        anchors.fill: parent
        focus: true
    }

    // The navigator's changes, carried out one after another from the event loop, so a page
    // that navigates while it is being made (the start page) does not cut into its own push.
    property var navigationQueue: []
    // The first replace swaps the splash for the first page: shown at once, without a slide.
    property bool replacedOnce: false
    // A page shown while the keys are on the page it covers or replaces (or nowhere) takes them, so
    // the first Tab walks it; one shown while a dialog or sheet has them leaves them there. A page
    // shown again, however the page over it closed, gives them to what opened that page (or its
    // first Tab stop when that has gone), now or once the dialog or sheet gives them back.
    function focusNewPage(page, back) {
        let holder = root.Window.activeFocusItem
        while (holder && holder !== stack)
            holder = holder.parent
        const keysHere = page !== null && (holder === stack || !root.Window.activeFocusItem)
        if (page && back)
            openerFocus.restore(page, keysHere)
        else if (keysHere)
            page.forceActiveFocus()
        return page
    }
    // Also follows the keys on the page on top, so that a row going with its list (made anew at
    // a login, a record deleted under a sheet) leaves them on the row in its place.
    OpenerFocus {
        id: openerFocus
        pages: stack
    }
    function enqueue(operation) {
        navigationQueue.push(operation)
        navigationRunner.start()
    }
    Timer {
        id: navigationRunner
        interval: 0
        onTriggered: {
            while (root.navigationQueue.length > 0)
                root.navigationQueue.shift()()
        }
    }
    // Each page made is named to the navigator by the entry it was made for, so a page can
    // close itself (and what is over it) however the stack moved on meanwhile.
    Connections {
        target: Navigator
        function onPushRequested(route, args) {
            const entry = Navigator.entryToken()
            root.enqueue(() => {
                // A sheet's row that opens a page stands for the row that opened the sheet.
                openerFocus.remember(stack.currentItem, uiHost.keysOwner(root.Window.activeFocusItem))
                Navigator.attach(entry, root.focusNewPage(stack.push(Navigator.component(route), args)))
            })
        }
        function onReplaceRequested(route, args) {
            const entry = Navigator.entryToken()
            root.enqueue(() => {
                let page = null
                if (stack.depth === 0)
                    page = stack.push(Navigator.component(route), args, StackView.Immediate)
                else if (!root.replacedOnce)
                    page = stack.replace(Navigator.component(route), args, StackView.Immediate)
                else
                    page = stack.replace(Navigator.component(route), args)
                root.replacedOnce = true
                Navigator.attach(entry, root.focusNewPage(page))
            })
        }
        function onReplaceAllRequested(route, args) {
            const entry = Navigator.entryToken()
            root.enqueue(() => {
                stack.clear(StackView.Immediate)
                const page = stack.push(Navigator.component(route), args, StackView.Immediate)
                Navigator.attach(entry, root.focusNewPage(page))
            })
        }
        function onPopRequested(count) {
            root.enqueue(() => {
                const target = stack.get(Math.max(0, stack.depth - 1 - count))
                if (target) {
                    stack.pop(target)
                    root.focusNewPage(target, true)
                }
            })
        }
    }

    // The system's back request (Escape, Alt+Left, the Back key): the navigator leaves the page
    // on top through its own back handler when it has one, else pops it; a page that refuses
    // back navigation stays.
    Shortcut {
        // The linter of Qt 6.4 does not resolve StandardKey (QtQuick exports it as a value type).
        sequences: [StandardKey.Back, "Escape", "Back"] // qmllint disable unqualified
        onActivated: Navigator.back(stack.currentItem)
    }

    Component.onCompleted: Navigator.replaceAll("StartPage")

    // The waiting overlay, dialogs and bottom sheets that pages open through the UI host.
    UiHostView {
        id: uiHost
        anchors.fill: parent
        pages: stack
        pageKeys: openerFocus
    }
}
