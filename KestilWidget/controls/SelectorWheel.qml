import QtQuick
import QtQuick.Controls
import Kestil.Shell

// One wheel of the wheel pickers. `setup(start)` puts it at a row; a start of -1 is one row
// before the first: on a looping wheel that is the last row, on a wheel that does not loop an
// empty row of its own above the first. `turned(row)` reports the row at the selection line
// after each turn (-1 for that empty row).
Tumbler {
    id: wheel
    property var rows: []
    property bool looping: false
    property bool ready: false
    property int start: 0
    readonly property bool lead: start < 0 && !looping
    signal turned(int row)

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
    onHeightChanged: if (ready) Qt.callLater(recentre)

    model: rows.length + (lead ? 1 : 0)
    wrap: looping
    visibleItemCount: 5
    onCurrentIndexChanged: if (ready) turned(lead ? currentIndex - 1 : currentIndex)

    background: Item {
        Rectangle {
            anchors.centerIn: parent
            width: parent.width - 8
            height: wheel.height / wheel.visibleItemCount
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
        font.family: KestilStyle.fontFamily
        font.pixelSize: 22
        font.weight: Font.Medium
        color: KestilColors.fontBlack
        opacity: 1.0 - Math.min(0.75, Math.abs(Tumbler.displacement) / (wheel.visibleItemCount / 2))
    }
}
