pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Automation

// The "scene" tab: the title with "+" for a new scene, the disconnected banner, then the scene list, or the tab's own
// empty state while the controller holds no scene, or says the scenes were not read.
ScenePageModel {
    id: page

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    Item {
        id: titleBar
        anchors.left: parent.left
        anchors.right: parent.right
        height: titleText.implicitHeight + 16
        Text {
            id: titleText
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: Ksys.word("scene", Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.pageTitleL
            color: KestilColors.fontBlack
        }
        StdIconButton {
            objectName: "addScene"
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            asset: "assets/icons/add.svg"
            iconColor: KestilColors.fontBlack
            iconSize: 24
            size: 40
            onClicked: page.addScene()
        }
    }
    Item {
        id: banner
        anchors.top: titleBar.bottom
        width: parent.width
        height: page.disconnected ? bannerText.implicitHeight : 0
        Text {
            id: bannerText
            objectName: "disconnectedBanner"
            visible: page.disconnected
            anchors.horizontalCenter: parent.horizontalCenter
            text: Ksys.word("disconnected", Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.message
            color: KestilColors.alert
        }
    }
    Item {
        anchors.top: banner.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        SceneScreen {
            objectName: "sceneScreen"
            anchors.fill: parent
            visible: page.hasScenes
            reload: page.reload
        }
        EmptyScreen {
            objectName: "noScene"
            anchors.centerIn: parent
            visible: !page.hasScenes
            icon: "assets/icons/tab_scene_default.svg"
            title: page.unreadWord !== "" ? page.unreadWord : "no_scene"
        }
    }
}
