pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kestil.Shell

// One wheel of the wheel pickers. `setup(start)` puts it at a row; a start of -1 is one row
// before the first: on a looping wheel that is the last row, on a wheel that does not loop an
// empty row of its own above the first. `turned(row)` reports the row at the selection line
// after each turn (-1 for that empty row); `tapped` a press and release without a drag, or
// Enter or Space. A drag turns the wheel row by row under the pointer; the scroll wheel turns it
// as the toolkit does, Up and Down by a row. The wheel is a stop on the Tab chain with a focus
// ring around its selection line; the one with `focusOnOpen` takes the keys once made, so its
// sheet is worked without a pointer (Escape is left to the sheet, which closes unchanged).
Tumbler {
    id: wheel
    property var rows: []
    property bool looping: false
    property bool ready: false
    property int start: 0
    property bool focusOnOpen: false
    readonly property bool lead: start < 0 && !looping
    signal turned(int row)
    signal tapped

    function setup(startRow) {
        ready = false
        start = startRow
        if (startRow < 0)
            currentIndex = looping ? Math.max(0, rows.length - 1) : 0
        else
            currentIndex = startRow + (lead ? 1 : 0)
        ready = true
        Qt.callLater(recentre)
    }
    // The view keeps its offset when the wheel is sized after the start was set: bring the
    // current row back to the selection line.
    function recentre() {
        if (currentIndex >= 0)
            positionViewAtIndex(currentIndex, Tumbler.Center)
    }
    // The linter of Qt 6.4 takes Qt.callLater for a property.
    onHeightChanged: if (ready) Qt.callLater(recentre) // qmllint disable type
    // From the event loop: the sheet is made before it opens, and its opening takes the focus
    // itself.
    Timer {
        interval: 0
        running: wheel.focusOnOpen
        onTriggered: wheel.forceActiveFocus(Qt.TabFocusReason)
    }
    // One row on, looping or stopping at the ends as a drag does.
    function step(by) {
        if (count <= 0)
            return
        const target = currentIndex + by
        currentIndex = wrap ? ((target % count) + count) % count : Math.max(0, Math.min(count - 1, target))
    }

    activeFocusOnTab: true
    focusPolicy: Qt.StrongFocus
    Keys.onPressed: event => {
        switch (event.key) {
        case Qt.Key_Up:
        case Qt.Key_Down:
            event.accepted = true
            step(event.key === Qt.Key_Down ? 1 : -1)
            break
        case Qt.Key_Space:
        case Qt.Key_Return:
        case Qt.Key_Enter:
            event.accepted = true
            if (!event.isAutoRepeat)
                tapped()
            break
        }
    }

    model: rows.length + (lead ? 1 : 0)
    wrap: looping
    visibleItemCount: 5
    onCurrentIndexChanged: if (ready) turned(lead ? currentIndex - 1 : currentIndex)

    // The wheel's own view does not turn for a mouse drag once anything over it looks for taps,
    // so the drag is followed here, and the press is not left to a layer above.
    MouseArea {
        id: pointer
        property real startY: 0
        property int startIndex: 0
        property bool dragging: false
        anchors.fill: parent
        z: 1
        preventStealing: true
        onPressed: mouse => {
            startY = mouse.y
            startIndex = wheel.currentIndex
            dragging = false
        }
        onPositionChanged: mouse => {
            const dy = mouse.y - startY
            if (!dragging && Math.abs(dy) < Qt.styleHints.startDragDistance)
                return
            dragging = true
            const rowHeight = wheel.height / wheel.visibleItemCount
            const target = startIndex - Math.round(dy / rowHeight)
            wheel.step(target - wheel.currentIndex)
        }
        onReleased: if (!dragging) wheel.tapped()
    }

    // The selection line: the band drawn under it and the focus ring around it.
    Item {
        id: selectionLine
        anchors.centerIn: parent
        width: wheel.width - 8
        height: wheel.height / wheel.visibleItemCount
    }
    FocusFrame {
        keyboard: false
        focusHolder: wheel
        target: selectionLine
        radius: 6
    }

    background: Item {
        Rectangle {
            x: selectionLine.x
            y: selectionLine.y
            width: selectionLine.width
            height: selectionLine.height
            radius: 6
            color: KestilColors.inputArea
            opacity: 0.6
        }
    }
    delegate: Text {
        required property int index
        text: wheel.lead && index === 0 ? "" : String(wheel.rows[index - (wheel.lead ? 1 : 0)] ?? "")
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
        font: KestilStyle.sized(22, 500, Ksys.wordRevision)
        color: KestilColors.fontBlack
        opacity: 1.0 - Math.min(0.75, Math.abs(Tumbler.displacement) / (wheel.visibleItemCount / 2))
    }
}
