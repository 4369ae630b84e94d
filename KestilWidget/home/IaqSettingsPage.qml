pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kestil.Shell
import Kestil.Controls
import Kestil.Home

// The administrator's list of air-quality rooms: a row per room opens its editor, "+" a new one;
// a spinner while the rooms are read; rooms that could not be read are said so, over the rooms
// last read, which stay, as they do under the word that the app is not logged in.
IaqSettingsPageModel {
    id: page

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    PageTitleBar {
        id: titleBar
        title: page.title
        onBackClicked: Navigator.pop()
        trailing: Component {
            StdIconButton {
                objectName: "addButton"
                asset: "assets/icons/add.svg"
                iconColor: KestilColors.fontBlack
                iconSize: 24
                size: 56
                onClicked: page.add()
            }
        }
    }
    Column {
        id: banner
        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        Text {
            objectName: "disconnectedBanner"
            width: parent.width
            visible: page.disconnected
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Ksys.word("disconnected", Ksys.wordRevision)
            font: KestilStyle.message
            color: KestilColors.alert
        }
        // Over the rooms last read, which may no longer be the controller's.
        Text {
            objectName: "roomsUnreadNote"
            width: parent.width
            visible: page.unread && page.roomIds.length > 0
            topPadding: 5
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Ksys.word("iaq_unread", Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.message
            color: KestilColors.alert
        }
    }
    // No rooms read and none held: no empty list, only why there is none.
    Text {
        objectName: "roomsUnread"
        anchors.centerIn: parent
        visible: page.unread && page.roomIds.length === 0
        width: Math.min(implicitWidth, parent.width - 20)
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        text: Ksys.word("iaq_unread", Ksys.wordRevision)
        textFormat: Text.PlainText
        font: KestilStyle.sized(24, 400, Ksys.wordRevision)
        color: KestilColors.fontBlack
    }
    Flickable {
        objectName: "roomList"
        visible: !page.unread || page.roomIds.length > 0
        anchors.top: banner.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: frame.implicitHeight + 20
        clip: true
        PartsFrame {
            id: frame
            anchors.horizontalCenter: parent.horizontalCenter
            topMargin: 5
            Repeater {
                model: page.roomIds
                delegate: ListButton {
                    required property string modelData
                    required property int index
                    objectName: "room_" + index
                    width: frame.cardWidth
                    text: page.roomNames[index] ?? ""
                    chevron: true
                    onClicked: page.open(index)
                }
            }
        }
    }
    // Over the rows held, which stay until the read has answered.
    BusyIndicator {
        objectName: "loading"
        anchors.centerIn: parent
        visible: page.loading
        running: visible
    }
}
