pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kestil.Shell

// The brand and model pages' face: the title bar with "done" once the model shows it, and a
// spinner while the list loads, nothing when it failed, else the one-choice list.
Item {
    id: body
    property string titleWord
    property bool loading: false
    property bool failed: false
    // The rows (roles "key" and "text"), in order.
    property var choices: null
    property bool doneShown: false
    property StateProvider provider: null
    signal backClicked
    signal doneClicked

    // The row the keys are on. The wheel may take it out of sight, and its delegate goes with
    // the keyboard focus: the keys then carry on from that row through `keyHolder`.
    property int keyRow: -1
    property bool keysInList: false

    function within(item, ancestor) {
        for (let at = item; at; at = at.parent) {
            if (at === ancestor)
                return true
        }
        return false
    }

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    PageTitleBar {
        id: bar
        title: body.titleWord
        showSave: body.doneShown
        saveWord: "done"
        onBackClicked: body.backClicked()
        onSaveClicked: body.doneClicked()
    }
    BusyIndicator {
        objectName: "loading"
        anchors.centerIn: parent
        visible: body.loading
        running: visible
    }
    Connections {
        target: body.Window.window
        function onActiveFocusItemChanged() {
            const now = body.Window.activeFocusItem
            // Dropped to the list (a focus scope) or a scope around the page, not moved on to
            // another stop.
            const dropped = body.keysInList && (now === null || now === list || body.within(body, now))
            body.keysInList = body.within(now, list.contentItem)
            if (dropped && list.visible)
                keyHolder.forceActiveFocus()
        }
    }
    Item {
        id: keyHolder
        Keys.onTabPressed: event => {
            event.accepted = true
            if (!list.focusRow(body.keyRow + 1))
                list.leave(true)
        }
        Keys.onBacktabPressed: event => {
            event.accepted = true
            if (!list.focusRow(body.keyRow - 1))
                list.leave(false)
        }
        Keys.onPressed: event => {
            if (event.key !== Qt.Key_Space && event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
                return
            event.accepted = true
            if (!event.isAutoRepeat && list.focusRow(body.keyRow) && body.provider)
                body.provider.value = (list.itemAtIndex(body.keyRow) as IrChoiceRow).key
        }
    }
    // The rows are no stops of the window's Tab chain: they are made as they come into sight,
    // in no fixed order among their siblings. These two stops stand for the list in the chain
    // (Tab arrives at the first row, Shift+Tab at the last) and each row hands Tab on to its
    // neighbour, so the keys walk every row in order as if all were there.
    Item {
        id: frontGate
        activeFocusOnTab: list.visible && list.count > 0
        onActiveFocusChanged: if (activeFocus) list.focusRow(0)
    }
    // A brand list may run to thousands of rows: only those in sight (and a few around them)
    // are made, not all of them before the first frame.
    ListView {
        id: list
        objectName: "choices"

        // Gives the keyboard focus to that row, scrolled into sight.
        function focusRow(row) {
            if (row < 0 || row >= count)
                return false
            positionViewAtIndex(row, ListView.Contain)
            const next = itemAtIndex(row) as IrChoiceRow
            if (!next)
                return false
            body.keyRow = row
            next.takeFocus()
            return true
        }
        // Past either end: on to the window's stop beyond the list.
        function leave(forward) {
            const next = (forward ? rearGate : frontGate).nextItemInFocusChain(forward)
            if (next)
                next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
        }

        visible: !body.loading && !body.failed
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        topMargin: 15
        bottomMargin: 15
        clip: true
        // The arrows keep to what they did in the plain list: nothing.
        keyNavigationEnabled: false
        model: body.choices
        delegate: IrChoiceRow {
            provider: body.provider
            Keys.onTabPressed: event => {
                event.accepted = true
                if (!list.focusRow(index + 1))
                    list.leave(true)
            }
            Keys.onBacktabPressed: event => {
                event.accepted = true
                if (!list.focusRow(index - 1))
                    list.leave(false)
            }
        }
    }
    Item {
        id: rearGate
        activeFocusOnTab: frontGate.activeFocusOnTab
        onActiveFocusChanged: if (activeFocus) list.focusRow(list.count - 1)
    }
}
