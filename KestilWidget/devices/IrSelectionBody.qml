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
    // The rows (roles "key" and "wordKey"), in order.
    property var choices: null
    property bool doneShown: false
    property StateProvider provider: null
    signal backClicked
    signal doneClicked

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
