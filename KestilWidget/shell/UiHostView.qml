pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kestil.Shell

// Carries out what pages open through the UI host: the waiting overlay, the confirmation
// dialogs and the bottom sheets, over the item it fills. The root view has one; so has any
// other window that shows controls opening sheets (the control gallery).
Item {
    id: host
    // The page stack whose page on top takes the keys when a popup's opener has gone.
    property StackView pages: null
    // What hands the keys to the nearest stop of that page when the opener cannot take them.
    property OpenerFocus pageKeys: null

    // ---- Waiting overlay: modal, not dismissible, a spinner in the middle. Nothing under it takes
    // a key or a tap, a sheet or dialog opened before it included; only a read that may be left
    // lets the back keys and the page's back arrow through.
    Popup {
        id: waitingOverlay
        objectName: "waitingOverlay"
        parent: Overlay.overlay
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        padding: 0
        modal: true
        dim: true
        closePolicy: Popup.NoAutoClose
        visible: UiHost.waitingVisible
        focus: true
        // Above every popup open when it shows (they were made before it); a popup opened while it
        // shows goes above it (see openPopup).
        z: 1
        property Item focusBefore: null
        property string openedOver
        onAboutToShow: {
            focusBefore = host.keysNow()
            openedOver = Navigator.entryToken()
        }
        onClosed: host.giveKeysBack(focusBefore, openedOver)
        // Gone the moment the wait ends: a fading dimmer, unseen, would still take the next tap.
        enter: null
        exit: null
        background: null
        Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.1) }

        Item {
            id: keySink
            objectName: "waitingKeys"
            anchors.fill: parent
            focus: true
            // Taken before any shortcut (a sheet's Escape, the app's back keys) can see it.
            Keys.onShortcutOverride: event => event.accepted = true
            Keys.onPressed: event => {
                event.accepted = true
                if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back
                        || event.matches(StandardKey.Back))
                    host.leaveWaitingPage()
            }
            Keys.onReleased: event => event.accepted = true
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
                onClicked: mouse => {
                    const back = host.waitingPageBack()
                    if (!back)
                        return
                    const at = back.mapToItem(keySink, 0, 0)
                    if (mouse.x >= at.x && mouse.x < at.x + back.width && mouse.y >= at.y
                            && mouse.y < at.y + back.height)
                        host.leaveWaitingPage()
                }
                onWheel: wheel => wheel.accepted = true
            }
        }
        // Follows `opened`: `visible` can stay true from one opening to the next, and a
        // spinner whose running never changes is not drawn again.
        BusyIndicator {
            objectName: "waitingSpinner"
            anchors.centerIn: parent
            running: waitingOverlay.opened
            Material.accent: KestilColors.active
        }
    }
    // The page on top when the overlay holds only its reads, else null.
    function waitingPage() {
        const page = host.pages ? host.pages.currentItem : null
        return page && UiHost.mayLeave(page) ? page : null
    }
    // That page's back arrow, when it shows one that takes taps.
    function waitingPageBack() {
        const page = waitingPage()
        return page ? findShown(page, item => item.objectName === "backButton"
                                                || item.objectName === "back") : null
    }
    function findShown(item, matches) {
        if (!item.visible || !item.enabled)
            return null
        if (matches(item))
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findShown(item.children[i], matches)
            if (found)
                return found
        }
        return null
    }
    // Leaves the page on top as its back arrow does, when the overlay waits only on its reads.
    function leaveWaitingPage() {
        const page = waitingPage()
        if (page)
            Navigator.back(page)
    }
    // Whether `item` may keep the keys while the overlay shows: inside it, or inside a popup
    // opened over it.
    function keysAllowedWhileWaiting(item) {
        const layer = waitingOverlay.parent
        for (let at = item; at; at = at.parent) {
            if (at === keySink)
                return true
            if (at.parent === layer)
                return at.z > waitingOverlay.z
        }
        return false
    }
    // Whatever takes the keys while the overlay shows (a dialog closing under it gives them back
    // to its sheet, a page shown meanwhile takes them) hands them on to the overlay; they go back
    // there once it closes.
    function holdKeysWhileWaiting(item) {
        if (!waitingOverlay.visible || !item || keysAllowedWhileWaiting(item))
            return
        // The window's own items (while the focus moves into the overlay) are no place to go
        // back to.
        if (host.onPageOrPopup(item))
            waitingOverlay.focusBefore = item
        keySink.forceActiveFocus()
    }
    function onPageOrPopup(item) {
        const layer = waitingOverlay.parent
        for (let at = item; at; at = at.parent) {
            if (at === host.pages || at.parent === layer)
                return true
        }
        return false
    }

    // ---- Presses on the pages: while a page (or a dialog or sheet) that closed itself leaves the
    // rest of a double click's time, the next ones are dropped (see UiHost.pageClosed): a Save
    // double-clicked does not also tap what the page below has there.
    MouseArea {
        objectName: "pressShield"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        enabled: UiHost.holdingPresses
    }

    // ---- Confirmation dialogs.
    Component {
        id: dialogComponent
        HostPopup {
            id: dialog
            property var spec
            objectName: "confDialog"
            anchors.centerIn: parent
            // The keys go to the first button (the one that changes nothing where there are
            // two), its ring on show at once.
            property TextOpButton firstButton: null
            onOpened: {
                if (firstButton)
                    firstButton.takeKeys()
            }
            width: Math.min(host.width * 0.85, 400)
            padding: 20
            background: Rectangle {
                radius: 8
                color: KestilColors.background
            }

            Column {
                width: parent.width
                spacing: 10
                Text {
                    objectName: "dialogText"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: dialog.spec.text
                    font: KestilStyle.std
                    color: dialog.spec.textColor
                }
                Row {
                    id: buttons
                    width: parent.width
                    Repeater {
                        model: dialog.spec.buttons
                        delegate: Item {
                            id: slot
                            required property var modelData
                            width: buttons.width / Math.max(1, dialog.spec.buttons.length)
                            height: button.implicitHeight
                            TextOpButton {
                                id: button
                                objectName: "dialogButton_" + slot.modelData.label
                                anchors.horizontalCenter: parent.horizontalCenter
                                label: slot.modelData.label
                                labelColor: slot.modelData.color
                                onClicked: dialog.finish(slot.modelData.result)
                                Component.onCompleted: {
                                    if (!dialog.firstButton)
                                        dialog.firstButton = button
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // ---- Bottom sheets: as tall as asked (0.55 of the screen with isDefaultHeight, else the
    // given height, else the content's), never above the screen. A given height is a least one:
    // in a low window a content taller than that would lose its last row (and that row's ring)
    // under the window's edge.
    Component {
        id: sheetComponent
        HostPopup {
            id: sheet
            property Component builder
            property var options: ({})
            readonly property real contentOwnHeight: loader.item ? loader.item.implicitHeight : 0
            readonly property real contentHeightWanted: options.isDefaultHeight
                ? host.height * 0.55
                : (options.height !== undefined ? Math.max(options.height, contentOwnHeight)
                                                : contentOwnHeight)
            objectName: "bottomSheet"
            x: 0
            width: host.width
            height: Math.min(host.height, contentHeightWanted + 8)
            y: host.height - height
            padding: 0
            background: Rectangle {
                color: sheet.options.backgroundColor !== undefined ? sheet.options.backgroundColor
                                                                   : KestilColors.background
                radius: 12
                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 12
                    color: parent.color
                }
            }
            enter: Transition {
                NumberAnimation { property: "y"; from: host.height; duration: 200 }
            }
            // Opened by the keys (a control had them), the row that is to hold them takes them,
            // its ring on show at once; unless a control of the sheet took them already.
            onOpened: {
                if (focusBefore && focusBefore.activeFocusOnTab
                        && host.Window.activeFocusItem === sheetKeys) {
                    const row = host.rowHoldingKeys(sheetKeys)
                    if (row)
                        row.forceActiveFocus(Qt.TabFocusReason)
                }
            }

            // Holds the keys while no control in the sheet has them: what no control takes
            // scrolls the sheet's list as a page's keys do.
            KeyScrollArea {
                id: sheetKeys
                objectName: "sheetKeys"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: sheet.height - 8
                focus: true
                ComponentSlot {
                    id: loader
                    anchors.fill: parent
                    fillWidth: true
                    fillHeight: true
                    sourceComponent: sheet.builder
                    onLoaded: {
                        if ("sheet" in item)
                            item.sheet = sheet
                    }
                }
            }
        }
    }

    // The Tab stop of a sheet's content (under `area`) that holds the keys as it opens: the row
    // that is the choice (it says so by `chosen`), else the first row under the title, else its
    // close button.
    function rowHoldingKeys(area: Item): Item {
        const within = (item, matches) => {
            for (let at = item; at && at !== area; at = at.parent) {
                if (matches(at))
                    return true
            }
            return false
        }
        let first = null
        let close = null
        let item = area
        for (let steps = 0; steps < 1000; ++steps) {
            item = item.nextItemInFocusChain(true)
            // Out of the sheet, or round it once.
            if (!item || !within(item, at => at.parent === area) || item === first
                    || item === close)
                break
            if (within(item, at => at.objectName === "sheetClose")) {
                close = close || item
                continue
            }
            if (within(item, at => at.chosen === true))
                return item
            first = first || item
        }
        return first || close
    }

    // ---- Tab and Shift+Tab walk a list's rows in the list's order, whatever order its rows were
    // made in, rows not made yet included (tab_order.h).
    TabOrder {
        window: host.Window.window
    }

    // ---- The keyboard focus, wherever it moves (a page, a sheet, a dialog), is scrolled into view
    // in every list around it with the whole of its row (where that fits), so Tab never walks onto
    // a row out of sight, nor Enter acts on a row half hidden.
    function showFocused(item) {
        const margin = 8
        for (let view = item ? item.parent : null; view; view = view.parent) {
            // Any Flickable (a ListView too): the only items with a content item and contentY.
            if (view.contentItem === undefined || view.contentY === undefined)
                continue
            const at = item.mapToItem(view.contentItem, 0, 0)
            const row = PageScroll.rowOf(item, view)
            const rowAt = row.mapToItem(view.contentItem, 0, 0)
            // Along each axis: the row where it fits in the view (with what room is left of the
            // margin), else the item alone.
            const rowFitsDown = row.height <= view.height
            const rowFitsAcross = row.width <= view.width
            const top = rowFitsDown ? rowAt.y : at.y
            const high = rowFitsDown ? row.height : item.height
            const left = rowFitsAcross ? rowAt.x : at.x
            const wide = rowFitsAcross ? row.width : item.width
            const marginDown = Math.max(0, Math.min(margin, (view.height - high) / 2))
            const marginAcross = Math.max(0, Math.min(margin, (view.width - wide) / 2))
            // A view that rests on whole pages (a swipe view) turns to the page that holds the
            // item: a position between two pages would stay off its snap point.
            if (view.snapMode === ListView.SnapOneItem) {
                const index = view.indexAt(at.x + item.width / 2, at.y + item.height / 2)
                if (index >= 0 && index !== view.currentIndex) {
                    const swipe = view.parent
                    if (swipe && swipe.contentItem === view && swipe.setCurrentIndex !== undefined)
                        swipe.setCurrentIndex(index)
                    else
                        view.positionViewAtIndex(index, ListView.Beginning)
                }
                continue
            }
            // A view's margins are part of what it scrolls over: its ends rest there.
            const topMargin = view.topMargin || 0
            const bottomMargin = view.bottomMargin || 0
            const leftMargin = view.leftMargin || 0
            const rightMargin = view.rightMargin || 0
            if (view.contentHeight + topMargin + bottomMargin > view.height)
                view.contentY = host.scrolledTo(view.contentY, view.height,
                                                view.originY - topMargin,
                                                view.contentHeight + topMargin + bottomMargin,
                                                top - marginDown, top + high + marginDown)
            if (view.contentWidth + leftMargin + rightMargin > view.width)
                view.contentX = host.scrolledTo(view.contentX, view.width,
                                                view.originX - leftMargin,
                                                view.contentWidth + leftMargin + rightMargin,
                                                left - marginAcross,
                                                left + wide + marginAcross)
        }
    }
    // The nearest position of a view [position, position + size) inside its content that holds
    // [from, to) (its start when it does not fit).
    function scrolledTo(position, size, origin, contentSize, from, to) {
        let wanted = position
        if (to > wanted + size)
            wanted = to - size
        if (from < wanted)
            wanted = from
        return Math.max(origin, Math.min(wanted, origin + contentSize - size))
    }
    // A window made smaller (or reshaped) may leave the item with the keys under a view's edge,
    // where Enter would act on a row the person cannot see: once the pages are laid out at the
    // new size (the next frame, its polish done), it is scrolled back into sight with its row.
    property bool resized: false
    onWidthChanged: resized = true
    onHeightChanged: resized = true
    Connections {
        target: host.resized ? host.Window.window : null
        function onAfterAnimating() {
            host.resized = false
            host.showFocused(host.Window.activeFocusItem)
        }
    }
    Connections {
        target: host.Window.window
        function onActiveFocusItemChanged() {
            const item = host.Window.activeFocusItem
            host.holdKeysWhileWaiting(item)
            host.showFocused(item)
            if (item && item.activeFocusOnTab && host.onPages(item))
                host.lastStop = item
        }
    }
    function inside(item: Item, popup: HostPopup): bool {
        for (let at = item; at; at = at.parent) {
            if (at === popup.contentItem || at === popup.background)
                return true
        }
        return false
    }
    function insidePage(item: Item, page: Item): bool {
        for (let at = item; at; at = at.parent) {
            if (at === page)
                return true
        }
        return false
    }
    function onPages(item: Item): bool {
        return host.pages !== null && host.insidePage(item, host.pages)
    }
    // The last Tab stop of a page that had the keys.
    property Item lastStop: null
    // Where the keys are, for a popup opening now to give them back to: the Tab stop that had
    // them until it was disabled (its page busy with the request that the popup words the end of)
    // when they rest nowhere since.
    function keysNow(): Item {
        const item = host.Window.activeFocusItem
        if (lastStop && !lastStop.enabled && lastStop.visible && (!item || !item.activeFocusOnTab))
            return lastStop
        return item
    }

    // ---- Content dialogs: the content in the middle of the window, scrolling when taller than
    // 0.9 of it.
    Component {
        id: contentDialogComponent
        HostPopup {
            id: contentDialog
            property Component builder
            objectName: "contentDialog"
            anchors.centerIn: parent
            readonly property Item content: loaded.item
            width: Math.min(host.width * 0.9, (content ? content.implicitWidth : 0) + 2 * padding)
            height: Math.min(host.height * 0.9, (content ? content.implicitHeight : 0) + 2 * padding)
            padding: 16
            background: Rectangle {
                radius: 8
                color: KestilColors.background
            }

            Flickable {
                anchors.fill: parent
                clip: true
                contentWidth: width
                contentHeight: contentDialog.content ? contentDialog.content.implicitHeight : 0
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                ComponentSlot {
                    id: loaded
                    width: parent.width
                    fillWidth: true
                    sourceComponent: contentDialog.builder
                    onLoaded: {
                        if ("dialog" in item)
                            item.dialog = contentDialog
                    }
                }
            }
        }
    }

    // ---- Message bar: one message at a time at the foot of the window, the rest wait their turn;
    // above the page's navigation bar, which stays readable with its rings whole under it.
    property var messages: []
    Popup {
        id: messageBar
        objectName: "messageBar"
        parent: Overlay.overlay
        property string text
        // The height at the window's foot it keeps clear, worked out as each message shows.
        property real footRoom: 0
        visible: text !== ""
        modal: false
        focus: false
        closePolicy: Popup.NoAutoClose
        x: 8
        width: host.width - 16
        y: host.height - footRoom - height - 8
        padding: 14
        leftPadding: 16
        rightPadding: 16
        background: Rectangle {
            radius: 4
            color: "white"
            border.color: KestilColors.fontGray
            border.width: 0.5
        }
        contentItem: Text {
            objectName: "messageText"
            wrapMode: Text.Wrap
            text: messageBar.text
            textFormat: Text.PlainText
            font: KestilStyle.message
            color: KestilColors.fontBlack
        }
        Timer {
            id: messageTimer
            interval: 2500
            onTriggered: host.nextMessage()
        }
    }
    function nextMessage() {
        messageBar.text = messages.length > 0 ? messages.shift() : ""
        if (messageBar.text !== "") {
            messageBar.footRoom = host.navigationBarHeight()
            messageTimer.restart()
        }
    }
    // The height of the navigation bar along the foot of the page on top, 0 when it has none.
    function navigationBarHeight(): real {
        const page = host.pages ? host.pages.currentItem : null
        if (!page)
            return 0
        for (let i = 0; i < page.children.length; ++i) {
            const bar = page.children[i]
            if (bar.objectName === "navigationBar" && bar.visible)
                return Math.max(0, host.height - bar.mapToItem(host, 0, 0).y)
        }
        return 0
    }

    // Puts the keys back on `item` when the page entry on top is still `overToken` and `item` is
    // not on a page under it (a popup opened while a page was being pushed saw the keys on the
    // page it covers); else the page on top takes them.
    function giveKeysBack(item: Item, overToken: string) {
        const page = host.pages ? host.pages.currentItem : null
        let onOtherPage = false
        for (let at = item; at && page; at = at.parent) {
            if (at === page)
                break
            if (at === host.pages) {
                onOtherPage = true
                break
            }
        }
        keysAwaited.item = null
        handedOn.item = null
        // A popup opened meanwhile (the end of what this one asked) keeps the keys, and gives
        // them back there when it closes.
        for (let i = openPopups.length - 1; i >= 0; --i) {
            const newer = openPopups[i] as HostPopup
            if (!newer || !newer.visible || host.inside(item, newer))
                continue
            const holder = newer.focusBefore
            if (item && !onOtherPage && Navigator.entryToken() === overToken
                    && (!holder || !holder.activeFocusOnTab))
                newer.focusBefore = item
            return
        }
        if (item && !onOtherPage && Navigator.entryToken() === overToken) {
            const onPage = page !== null && host.insidePage(item, page)
            if (item.enabled && (item.visible || !onPage)) {
                item.forceActiveFocus()
                return
            }
            // Disabled or hidden on a page that is not busy (its device stopped answering): the
            // nearest stop.
            const screen = page as KestilScreen
            if (onPage && host.pageKeys && !(screen && screen.busy)) {
                host.pageKeys.giveBeside(item)
                return
            }
            // Disabled a moment longer (its page still busy with what the popup answered): it
            // takes them once enabled, unless they went elsewhere meanwhile.
            if (page)
                page.forceActiveFocus()
            keysAwaited.parked = host.Window.activeFocusItem
            keysAwaited.overToken = overToken
            keysAwaited.item = item
        } else if (page) {
            // Unless the page shown meanwhile gave them to a Tab stop of its own already (the row
            // that opened the page that closed).
            const now = host.Window.activeFocusItem
            if (now && now.activeFocusOnTab && host.insidePage(now, page))
                return
            page.forceActiveFocus()
            // A button of the popup opened a page not shown yet: it counts as opened by `item`.
            if (item && !onOtherPage) {
                handedOn.parked = host.Window.activeFocusItem
                handedOn.item = item
            }
        }
    }
    QtObject {
        id: handedOn
        property Item item: null
        property Item parked: null
    }
    QtObject {
        id: keysAwaited
        property Item item: null
        property Item parked: null
        property string overToken
        readonly property bool itemEnabled: item !== null && item.enabled
        // Handled once this change is done: clearing `item` within it would loop.
        onItemEnabledChanged: {
            if (itemEnabled)
                awaitedKeysTimer.start()
        }
    }
    Timer {
        id: awaitedKeysTimer
        interval: 0
        onTriggered: host.giveAwaitedKeys()
    }
    function giveAwaitedKeys() {
        const waiting = keysAwaited.item
        if (!waiting || !waiting.enabled)
            return
        keysAwaited.item = null
        if (host.Window.activeFocusItem === keysAwaited.parked
                && Navigator.entryToken() === keysAwaited.overToken)
            waiting.forceActiveFocus()
    }

    // The popups of the host opened, the last opened last (those closed since are skipped).
    property var openPopups: []
    // What the keys on `item` stand for outside the host's popups, as a page is pushed: the item
    // that had them when the popup holding `item` opened, or when the popup that closed as the
    // push was asked for opened (a sheet's row that opens a page was opened by a row of the page
    // under it), else `item` itself.
    function keysOwner(item: Item): Item {
        const opener = handedOn.item
        handedOn.item = null
        if (opener && item === handedOn.parked)
            return opener
        let popup = null
        for (let i = openPopups.length - 1; i >= 0 && item; --i) {
            popup = openPopups[i] as HostPopup
            if (!popup || !popup.visible)
                continue
            if (host.inside(item, popup))
                item = popup.focusBefore
        }
        // Nowhere on the page while a popup closes (its button asked for the page): that
        // popup's opener.
        const page = host.pages ? host.pages.currentItem : null
        if (!page || !host.insidePage(item, page)) {
            for (let i = openPopups.length - 1; i >= 0; --i) {
                popup = openPopups[i] as HostPopup
                if (popup && popup.visible)
                    return popup.focusBefore
            }
        }
        return item
    }

    // Opens a dialog or sheet of the host, which gives the keyboard focus back where it is now.
    function openPopup(component: Component, properties: var) {
        properties.focusBefore = host.keysNow()
        // Opened while the overlay shows (a word about the wait): above it.
        if (waitingOverlay.visible)
            properties.z = waitingOverlay.z + 1
        const popup = component.createObject(host, properties) as HostPopup
        popup.keysToGiveBack.connect(host.giveKeysBack)
        // Those closed meanwhile are gone, or going.
        host.openPopups = host.openPopups.filter(open => open && open.visible).concat([popup])
        popup.open()
    }
    Connections {
        target: UiHost
        function onMessageRequested(text) {
            host.messages.push(text)
            if (!messageTimer.running)
                host.nextMessage()
        }
        function onDialogRequested(id, spec) {
            host.openPopup(dialogComponent, { requestId: id, spec: spec })
        }
        function onContentDialogRequested(id, builder) {
            host.openPopup(contentDialogComponent, { requestId: id, builder: builder })
        }
        function onSheetRequested(id, builder, options) {
            host.openPopup(sheetComponent, { requestId: id, builder: builder, options: options })
        }
    }
}
