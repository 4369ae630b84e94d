pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Home

// The dashboard's air-quality section: a swipeable page per room that has points (only when the
// controller offers "iaq_mon"); rooms that could not be read are said so in a card, above the
// rooms last read, which stay. With neither the section takes no room at all.
Item {
    id: section
    // The rooms shown; the dashboard may call rooms.reload() when it rebuilds.
    readonly property alias rooms: rooms
    readonly property bool unread: rooms.unread
    readonly property bool tiles: rooms.roomIds.length > 0

    visible: tiles || unread
    implicitWidth: swipe.implicitWidth
    implicitHeight: !visible ? 0 : (unread ? unreadCard.implicitHeight : 0)
                                   + (tiles ? swipe.implicitHeight : 0)

    IaqTileRooms {
        id: rooms
    }
    SwipableSection {
        id: swipe
        y: section.unread ? unreadCard.implicitHeight : 0
        width: section.width
        visible: section.tiles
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
    PartsFrame {
        id: unreadCard
        visible: section.unread
        frameWidth: -1
        topMargin: 5
        bottomMargin: 5
        padding: 12
        Text {
            objectName: "roomsUnread"
            width: unreadCard.cardWidth - unreadCard.leftPadding - unreadCard.rightPadding
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Ksys.word("iaq_unread", Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.message
            color: KestilColors.fontBlack
        }
    }
}
