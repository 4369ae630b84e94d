pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls

// A tile's badges in a row that scrolls sideways. Each badge names its colours: an empty
// background is none, an empty foreground leaves the icon and text in their own colours. Only
// badges wholly in sight are drawn, so none is ever cut at the tile's edge; the rest come into
// sight as the row is dragged, and it comes to rest at a badge's start.
Flickable {
    id: strip
    property var badges: []
    property real spacing: 3

    function colorOf(name) {
        if (name === "black")
            return "black"
        return KestilColors[name]
    }

    // After a drag the row rests with a badge at its start, the nearest one; at its end it stays,
    // the last badge whole.
    function settle() {
        if (contentX >= contentWidth - width - 0.5)
            return
        let nearest = 0
        for (let i = 0; i < row.children.length; ++i) {
            const badge = row.children[i]
            if (badge instanceof ValueIcon && Math.abs(badge.x - contentX) < Math.abs(nearest - contentX))
                nearest = badge.x
        }
        contentX = nearest
    }

    implicitHeight: 20
    contentWidth: row.implicitWidth
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    interactive: contentWidth > width
    clip: true
    onMovementEnded: settle()

    Row {
        id: row
        objectName: "badgeRow"
        height: parent.height
        spacing: strip.spacing
        Repeater {
            model: strip.badges
            ValueIcon {
                required property var modelData
                y: (row.height - height) / 2
                // Hidden, not invisible, so the row keeps its place; half a pixel of slack for
                // the row's rounding.
                opacity: x >= strip.contentX - 0.5 && x + width <= strip.contentX + strip.width + 0.5 ? 1 : 0
                icon: modelData.icon
                value: modelData.value
                unit: modelData.unit
                margin: modelData.margin
                backgroundColor: modelData.background === "" ? "transparent" : strip.colorOf(modelData.background)
                tinted: modelData.foreground !== ""
                foregroundColor: modelData.foreground === "" ? KestilColors.fontBlack : strip.colorOf(modelData.foreground)
            }
        }
    }
}
