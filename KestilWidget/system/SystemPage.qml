pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kestil.Shell
import Kestil.Controls
import Kestil.System

// The "sys" tab: title and controller clock, the disconnected banner, then the menu frames.
SystemPageModel {
    id: page

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    Item {
        id: titleBar
        anchors.left: parent.left
        anchors.right: parent.right
        height: Math.max(titleText.implicitHeight, clock.implicitHeight + 10) + 16
        Text {
            id: titleText
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: Ksys.word("sys", Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.pageTitleL
            color: KestilColors.fontBlack
        }
        Text {
            id: clock
            objectName: "clock"
            anchors.right: parent.right
            anchors.rightMargin: 5
            anchors.verticalCenter: parent.verticalCenter
            text: page.clockText
            textFormat: Text.PlainText
            font: KestilStyle.iconLabel
            color: KestilColors.fontGray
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
    Flickable {
        objectName: "menu"
        anchors.top: banner.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: menu.implicitHeight
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: menu
            width: parent.width
            Repeater {
                model: page.frames
                delegate: PartsFrame {
                    id: frame
                    required property var modelData
                    required property int index
                    readonly property bool last: index === page.frames.length - 1
                    frameWidth: -1
                    leftMargin: 16
                    rightMargin: 16
                    topMargin: 5
                    bottomMargin: last ? 10 : 5
                    Repeater {
                        model: frame.modelData
                        delegate: ListButton {
                            required property var modelData
                            objectName: "entry_" + modelData.name
                            width: frame.cardWidth
                            name: modelData.name
                            icon: modelData.icon
                            iconColor: KestilColors.active
                            textColor: KestilColors.fontBlack
                            onClicked: page.activate(modelData.name)
                        }
                    }
                }
            }
        }
    }
}
