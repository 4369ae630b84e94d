pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls

// A tile's badges in a row that scrolls sideways. Each badge names its colours: an empty
// background is none, an empty foreground leaves the icon and text in their own colours.
Flickable {
    id: strip
    property var badges: []
    property real spacing: 3

    function colorOf(name) {
        if (name === "black")
            return "black"
        return KestilColors[name]
    }

    implicitHeight: 20
    contentWidth: row.implicitWidth
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    interactive: contentWidth > width
    clip: true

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
