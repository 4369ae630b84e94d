pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Home

// One group: its icon and name, every member's tile, and "group_operation" when a member can be
// driven by the group operation; a group the controller no longer lists says so. Back (and
// Escape) returns to the main page.
GroupContentsPageModel {
    id: page

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    Item {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        height: 56
        StdIconButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            asset: "assets/icons/arrow_left.svg"
            iconColor: KestilColors.fontBlack
            iconSize: 20
            size: 40
            onClicked: page.back()
        }
        StdIconButton {
            objectName: "editButton"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            visible: page.admin && !page.gone
            asset: "assets/icons/edit_1.svg"
            iconColor: KestilColors.fontBlack
            iconSize: 24
            size: 40
            onClicked: page.edit()
        }
    }
    Column {
        id: head
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        Item {
            width: parent.width
            height: 140
            PartsFrame {
                anchors.centerIn: parent
                frameWidth: 100
                Item {
                    width: 100
                    height: 100
                    KestilIcon {
                        objectName: "groupIcon"
                        anchors.centerIn: parent
                        asset: page.iconAsset
                        color: KestilColors.fontBlack
                        iconWidth: 70
                        iconHeight: 70
                    }
                }
            }
        }
        Text {
            objectName: "groupName"
            width: parent.width
            topPadding: 10
            bottomPadding: 20
            horizontalAlignment: Text.AlignHCenter
            text: page.name
            textFormat: Text.PlainText
            font: KestilStyle.pageTitle
            color: KestilColors.fontBlack
            elide: Text.ElideRight
        }
        Rectangle {
            width: parent.width
            height: 1
            color: KestilColors.lightGray
        }
        Text {
            objectName: "goneNote"
            visible: page.gone
            x: 0.05 * parent.width
            width: 0.9 * parent.width
            topPadding: 20
            horizontalAlignment: Text.AlignHCenter
            text: Ksys.word("group_gone", Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.message
            color: KestilColors.alert
            wrapMode: Text.Wrap
        }
    }
    ComponentSlot {
        id: members
        fillWidth: true
        fillHeight: true
        anchors.top: head.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: foot.top
        // The member list may change with a reload: its tiles are made again.
        readonly property var ids: page.members
        onIdsChanged: {
            active = false
            active = true
        }
        sourceComponent: DeviceScreen {
            pointIds: page.members
        }
    }
    PartsFrame {
        id: foot
        anchors.bottom: parent.bottom
        frameWidth: -1
        width: parent.width
        Item {
            width: parent.width
            height: operation.visible ? operation.implicitHeight + 20 : 0
            PushButton {
                id: operation
                objectName: "groupOperation"
                anchors.centerIn: parent
                visible: page.showOperation
                label: "group_operation"
                onClicked: page.operate()
            }
        }
    }
}
