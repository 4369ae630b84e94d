pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Home

// The "group" tab: title, add button for administrators, the banner, and the groups.
GroupPageModel {
    id: page

    // Set once the tab has been on show: a tab never shown loads no groups beside the
    // dashboard's list (two reloads at once would cross).
    property bool seen: false

    onVisibleChanged: {
        if (visible && Window.window) {
            seen = true
            page.rebuild()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    Item {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        height: 56
        Text {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: add.left
            anchors.verticalCenter: parent.verticalCenter
            text: Ksys.word("group", Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.pageTitleL
            color: KestilColors.fontBlack
            elide: Text.ElideRight
        }
        StdIconButton {
            id: add
            objectName: "addButton"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            visible: page.admin
            asset: "assets/icons/add.svg"
            iconColor: KestilColors.fontBlack
            iconSize: 24
            size: 40
            onClicked: page.add()
        }
    }
    Column {
        id: banner
        anchors.top: appBar.bottom
        anchors.topMargin: 20
        anchors.left: parent.left
        anchors.right: parent.right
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
    }
    ComponentSlot {
        objectName: "groupContent"
        fillWidth: true
        fillHeight: true
        anchors.top: banner.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        // Made anew at each rebuild (shown again, login status): a new list reloads the groups.
        readonly property int generation: page.generation
        active: page.seen && page.groupIds.length > 0
        onGenerationChanged: {
            active = false
            active = Qt.binding(() => page.seen && page.groupIds.length > 0)
        }
        sourceComponent: GroupScreen {
            groupIds: page.groupIds
        }
    }
    Column {
        objectName: "noGroup"
        anchors.top: banner.bottom
        anchors.topMargin: 150
        anchors.horizontalCenter: parent.horizontalCenter
        visible: page.groupIds.length === 0
        KestilIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            asset: "assets/icons/tab_group_active.svg"
            iconWidth: 100
            iconHeight: 100
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Ksys.word("no_group", Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.title
            color: KestilColors.fontBlack
        }
    }
}
