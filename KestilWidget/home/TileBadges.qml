pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls

// A tile's badges in a row that scrolls sideways. Each badge names its colours: an empty
// background is none, an empty foreground leaves the icon and text in their own colours. Only
// badges wholly in sight are drawn, so none is ever cut at the tile's edge; the rest come into
// sight as the row is dragged, and it comes to rest at a badge's start. While they do not all
// fit, a "+N" at the row's end says how many are out of sight: no key scrolls the row, so the
// tile says that there is more.
Item {
    id: badgeArea
    property var badges: []
    property real spacing: 3
    readonly property bool overflows: row.implicitWidth > width + 0.5
    // The badges not wholly in sight.
    readonly property int unseen: {
        let count = 0
        for (let i = 0; i < badgeRepeater.count; ++i) {
            const badge = badgeRepeater.itemAt(i)
            if (badge && badge.opacity < 1)
                ++count
        }
        return count
    }

    function colorOf(name) {
        if (name === "black")
            return "black"
        return KestilColors[name]
    }

    implicitHeight: 20

    Flickable {
        id: strip
        objectName: "badgeStrip"

        // After a drag the row rests with a badge at its start, the nearest one; at its end it
        // stays, the last badge whole.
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

        width: badgeArea.overflows ? Math.max(0, badgeArea.width - more.width - badgeArea.spacing)
                                   : badgeArea.width
        height: badgeArea.height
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
            spacing: badgeArea.spacing
            Repeater {
                id: badgeRepeater
                model: badgeArea.badges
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
                    backgroundColor: modelData.background === "" ? "transparent" : badgeArea.colorOf(modelData.background)
                    tinted: modelData.foreground !== ""
                    foregroundColor: modelData.foreground === "" ? KestilColors.fontBlack : badgeArea.colorOf(modelData.foreground)
                }
            }
        }
    }
    // Of a fixed width: the row's room must not hang on the count it shows.
    Item {
        id: more
        anchors.right: parent.right
        width: 30
        height: parent.height
        visible: badgeArea.overflows
        ValueIcon {
            objectName: "moreBadges"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            value: "+" + badgeArea.unseen
            backgroundColor: KestilColors.inputArea
            foregroundColor: KestilColors.fontGray
        }
    }
}
