pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kestil.Shell
import Kestil.Controls
import Kestil.Home

// The groups, reloaded when the screen is made and at each change of its tick: a spinner while
// loading, else the tiles or the empty view. A reload that failed (no answer, refused, or an
// answer it could not take) says why above the groups held, which stay.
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
        id: notRead
        objectName: "timeout"
        // Over the groups held as a line of its own; alone, in the middle.
        readonly property bool overList: list.count > 0
        x: (parent.width - width) / 2
        y: overList ? 0 : (parent.height - height) / 2
        width: Math.min(implicitWidth, parent.width - 20)
        visible: screen.failed
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        text: Ksys.word(screen.failureWord, Ksys.wordRevision)
        textFormat: Text.PlainText
        font: overList ? KestilStyle.message : KestilStyle.sized(24, 400, Ksys.wordRevision)
        color: overList ? KestilColors.alert : KestilColors.fontBlack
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

        anchors.top: notRead.visible ? notRead.bottom : parent.top
        anchors.topMargin: notRead.visible ? 6 : 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: !screen.loading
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
