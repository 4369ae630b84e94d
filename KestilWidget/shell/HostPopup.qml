import QtQuick
import QtQuick.Controls
import Kestil.Shell

// What the UI host's dialogs and sheets share: a modal popup over the whole window that answers
// the host once, puts the keyboard focus back where it was, and closes when the host ends it
// unanswered (its page left the screen, or what opened it went).
Popup {
    id: popup
    property int requestId
    property bool answered: false
    // Ended by the host: the page it was over is going, so the focus is not put back there.
    property bool dismissed: false
    // Where the keyboard focus was when it opened, and the page entry on top then.
    property Item focusBefore: null
    readonly property string openedOver: Navigator.entryToken()
    // Asks the host view to put the keys back on `item` (or the page on top) as it closes.
    signal keysToGiveBack(Item item, string overToken)

    parent: Overlay.overlay
    // Gone the moment it closes: fading out, it would still take the taps, so the press that
    // follows a choice (Save) would only end the fade.
    exit: null
    modal: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.32) }

    function finish(result) {
        answered = true
        UiHost.finish(requestId, result)
        close()
    }
    onClosed: {
        if (!answered) {
            answered = true
            UiHost.finish(requestId, null)
        }
        // A button that opened another page (or a page that went meanwhile) leaves the keys to the
        // page now on top, never to an item of the page under it.
        keysToGiveBack(dismissed ? null : focusBefore, openedOver)
        // Closed by a press (a row, a button, outside it): the second press of a double click
        // there is not for what lay under it.
        if (!dismissed)
            UiHost.popupClosed()
        destroy()
    }
    Connections {
        target: UiHost
        function onFinished(id) {
            if (id !== popup.requestId || popup.answered)
                return
            popup.answered = true
            popup.dismissed = true
            popup.close()
        }
    }
}
