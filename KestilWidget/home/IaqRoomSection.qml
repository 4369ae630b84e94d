pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Controls
import Kestil.Home

// The dashboard's air-quality section: a swipeable page per room that has points (only when the
// controller offers "iaq_mon"); with no such room the section takes no room at all.
Item {
    id: section
    // The rooms shown; the dashboard may call rooms.reload() when it rebuilds.
    readonly property alias rooms: rooms

    visible: rooms.roomIds.length > 0
    implicitWidth: swipe.implicitWidth
    implicitHeight: visible ? swipe.implicitHeight : 0

    IaqTileRooms {
        id: rooms
    }
    SwipableSection {
        id: swipe
        width: section.width
        Repeater {
            model: rooms.roomIds
            delegate: IaqTile {
                required property string modelData
                objectName: "iaqTile_" + modelData
                roomID: modelData
                width: swipe.width
                height: 145
            }
        }
    }
}
