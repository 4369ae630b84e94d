pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Home

// The dashboard's air-quality section: a swipeable page per room that has points (only when the
// controller offers "iaq_mon"); rooms that could not be read are said so in a card, not left
// out. With no such room the section takes no room at all.
Item {
    id: section
    // The rooms shown; the dashboard may call rooms.reload() when it rebuilds.
    readonly property alias rooms: rooms
    readonly property bool unread: rooms.unread && rooms.roomIds.length === 0

    visible: rooms.roomIds.length > 0 || unread
    implicitWidth: swipe.implicitWidth
    implicitHeight: !visible ? 0 : unread ? unreadCard.implicitHeight : swipe.implicitHeight

    IaqTileRooms {
        id: rooms
    }
    SwipableSection {
        id: swipe
        width: section.width
        visible: !section.unread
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
