pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Automation
import Kestil.Home

// The "home" tab: logo, the banner while disconnected, the favourites' title, the tab bar and
// the selected tab's list, made anew at each rebuild (a resize only lays it out again). In a
// short window the list keeps room for more than one row and the page scrolls to it.
DashboardPageModel {
    id: page
    // More than two rows of any tab's tiles.
    readonly property real leastListHeight: 190

    onVisibleChanged: {
        if (!visible)
            return
        page.rebuild()
        iaqSection.rooms.reload()
    }

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    Flickable {
        id: scroller
        objectName: "dashboardScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.y + content.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: head
            y: 10
            width: parent.width
            spacing: 6

            Item {
                width: parent.width
                height: logo.height
                KestilIcon {
                    id: logo
                    objectName: "logo"
                    x: 0.05 * parent.width
                    asset: "assets/icons/kestil_logo.svg"
                    iconWidth: 140
                    iconHeight: 56
                }
            }
            Text {
                objectName: "disconnectedBanner"
                width: parent.width
                visible: page.disconnected
                horizontalAlignment: Text.AlignHCenter
                text: Ksys.word("disconnected", Ksys.wordRevision)
                textFormat: Text.PlainText
                font: KestilStyle.message
                color: KestilColors.alert
            }
            // The air-quality rooms: a swipeable tile per room with points (none: no height).
            IaqRoomSection {
                id: iaqSection
                objectName: "iaqSection"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 0.9 * parent.width
            }
            Text {
                objectName: "favoriteTitle"
                x: 0.05 * parent.width
                width: 0.9 * parent.width
                text: Ksys.word("favorite", Ksys.wordRevision)
                textFormat: Text.PlainText
                font: KestilStyle.tileTitle
                color: KestilColors.fontBlack
                elide: Text.ElideRight
            }
            TabSelection {
                objectName: "favoriteTabs"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 0.9 * parent.width
                providerKey: "favorite"
                labels: page.tabs
            }
        }
        ComponentSlot {
            id: content
            objectName: "favoriteContent"
            fillWidth: true
            fillHeight: true
            y: head.y + head.height + 6
            width: parent.width
            height: Math.max(scroller.height - y, page.leastListHeight)
            // Rebuilt with each generation: a new list reloads and picks its favourites again.
            readonly property string shownTab: page.currentTab + "#" + page.generation
            sourceComponent: null
            onShownTabChanged: {
                sourceComponent = null
                sourceComponent = page.currentTab === "group" ? groupTab
                                : page.currentTab === "scene" ? sceneTab : devTab
            }
        }
    }
    Component {
        id: groupTab
        GroupScreen {
            groupIds: page.groupIds
            favorite: true
        }
    }
    Component {
        id: devTab
        DeviceScreen {
            pointIds: page.pointIds
            favorite: true
        }
    }
    Component {
        id: sceneTab
        SceneScreen {
            reload: OwnIntProvider {}
            favorite: true
        }
    }
}
