import QtQuick
import Kestil.Shell

// The raised card of the selectors: the children in a column on the background colour, corners
// rounded by 5, a dark shadow at the lower right and a white one at the upper left.
// `cardWidth` 0 means 0.9 of the window's width.
Item {
    id: card
    default property alias content: column.data
    property real cardWidth: 0
    property real margin: 0
    property alias spacing: column.spacing

    width: (cardWidth > 0 ? cardWidth : 0.9 * (Window.width > 0 ? Window.width : 400)) + 2 * margin
    height: column.implicitHeight + 2 * margin
    implicitWidth: width
    implicitHeight: height

    KestilShadow {
        anchors.fill: face
        anchors.margins: -padding
        radius: 5
        offsetX: 2
        offsetY: 2
        blur: 5
        color: Qt.rgba(0, 0, 0, 0.12)
    }
    KestilShadow {
        anchors.fill: face
        anchors.margins: -padding
        radius: 5
        offsetX: -2
        offsetY: -2
        blur: 3
        color: "white"
    }
    Rectangle {
        id: face
        x: card.margin
        y: card.margin
        width: card.width - 2 * card.margin
        height: column.implicitHeight
        radius: 5
        color: KestilColors.background
    }
    Column {
        id: column
        x: card.margin
        y: card.margin
        width: face.width
    }
}
