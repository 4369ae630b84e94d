import QtQuick
import Kestil.Shell

// The raised card that holds a group of rows: the children stacked in a column as tall as they
// are, on the background colour with a dark shadow at the lower right and a white one at the
// upper left. `frameWidth` 0 means 0.9 of the window's width; a negative one fills the parent.
// Not `raised`, it lies flat, without the shadows. A `fixed` card (what it holds cannot be
// changed where it stands) lies flat too, unfilled inside a thin outline, unlike the filled boxes
// of values that can.
Item {
    id: frame
    default property alias content: column.data
    property real frameWidth: 0
    property real margin: 0
    property real leftMargin: margin
    property real rightMargin: margin
    property real topMargin: margin
    property real bottomMargin: margin
    property real padding: 0
    property real leftPadding: padding
    property real rightPadding: padding
    property real topPadding: padding
    property real bottomPadding: padding
    property alias spacing: column.spacing
    property bool raised: true
    property bool fixed: false
    property color fill: KestilColors.background
    // The raised card itself, inside the margins.
    readonly property alias face: card
    readonly property real cardWidth: frameWidth > 0 ? frameWidth
                                    : frameWidth < 0 ? Math.max(0, (parent ? parent.width : 0) - leftMargin - rightMargin)
                                    : 0.9 * (Window.width > 0 ? Window.width : 400)

    implicitWidth: cardWidth + leftMargin + rightMargin
    implicitHeight: card.height + topMargin + bottomMargin
    width: implicitWidth
    height: implicitHeight

    KestilShadow {
        visible: frame.raised && !frame.fixed
        anchors.fill: card
        anchors.margins: -padding
        radius: 5
        offsetX: 2
        offsetY: 2
        blur: 5
    }
    KestilShadow {
        visible: frame.raised && !frame.fixed
        anchors.fill: card
        anchors.margins: -padding
        radius: 5
        offsetX: -2
        offsetY: -2
        blur: 3
        color: "white"
    }
    Rectangle {
        id: card
        x: frame.leftMargin
        y: frame.topMargin
        width: frame.cardWidth
        height: column.implicitHeight + frame.topPadding + frame.bottomPadding
        radius: 5
        color: frame.fixed ? "transparent" : frame.fill
        border.width: frame.fixed ? 1 : 0
        border.color: KestilColors.inactive

        Column {
            id: column
            x: frame.leftPadding
            y: frame.topPadding
            width: parent.width - frame.leftPadding - frame.rightPadding
        }
    }
}
