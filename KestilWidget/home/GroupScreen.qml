pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kestil.Shell
import Kestil.Controls
import Kestil.Home

// The groups, reloaded when the screen is made and at each change of its tick: a spinner while
// loading, "connection_timeout" when the reload failed, else the tiles or the empty view.
GroupScreenModel {
    id: screen
    property string sheetGroup

    function openSheet(groupId) {
        if (!screen.admin)
            return
        screen.sheetGroup = groupId
        UiHost.showSafeModalBottomSheet(moreSheet, { "backgroundColor": KestilColors.background })
    }

    BusyIndicator {
        objectName: "loading"
        anchors.centerIn: parent
        visible: screen.loading
        running: visible
    }
    Text {
        objectName: "timeout"
        anchors.centerIn: parent
        visible: screen.failed
        text: Ksys.word("connection_timeout", Ksys.wordRevision)
        textFormat: Text.PlainText
        font: KestilStyle.sized(24, 400, Ksys.wordRevision)
        color: KestilColors.fontBlack
    }
    EmptyScreen {
        anchors.centerIn: parent
        visible: !screen.loading && !screen.failed && screen.tiles !== null && screen.tiles.count === 0
        icon: screen.favorite ? "assets/icons/add_to_favorite.svg" : "assets/icons/no_group.svg"
        title: screen.favorite ? "no_fav_group" : "no_group"
    }
    ListView {
        id: list
        objectName: "groupList"

        anchors.fill: parent
        visible: !screen.loading && !screen.failed
        model: screen.tiles
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        delegate: GroupTile {
            required property int index
            onTapped: screen.tap(index)
            onLongPressed: screen.openSheet(groupId)
            onStarTapped: screen.toggleFavorite(index)
            onFocused: list.positionViewAtIndex(index, ListView.Contain)
        }
    }
    Component {
        id: moreSheet
        Item {
            id: more
            property var sheet
            implicitHeight: title.height + card.height + 20
            BottomSheetTitle {
                id: title
                width: parent.width
                title: "more"
                sheet: more.sheet
            }
            PartsFrame {
                id: card
                anchors.top: title.bottom
                frameWidth: -1
                margin: 10
                ListButton {
                    objectName: "editGroup"
                    width: card.cardWidth
                    // Its deletion went out: the group is changed no more.
                    enabled: !Array.from(screen.deletionsSent).includes(screen.sheetGroup)
                    opacity: enabled ? 1 : 0.4
                    name: "edit_group"
                    icon: "assets/icons/edit_1.svg"
                    iconColor: KestilColors.fontBlack
                    onClicked: {
                        more.sheet.finish(null)
                        screen.edit(screen.sheetGroup)
                    }
                }
                ListButton {
                    objectName: "deleteGroup"
                    width: card.cardWidth
                    enabled: !Array.from(screen.deletionsSent).includes(screen.sheetGroup)
                    opacity: enabled ? 1 : 0.4
                    name: "delete"
                    icon: "assets/icons/delete.svg"
                    iconColor: KestilColors.alert
                    onClicked: screen.deleteFromSheet(screen.sheetGroup, more.sheet)
                }
            }
        }
    }
}
