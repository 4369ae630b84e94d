pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Signin

// Every registered controller with a delete button; the back arrow returns to the login page.
DeleteControllerPageModel {
    id: page

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    StdIconButton {
        objectName: "back"
        x: 10
        y: 10
        asset: "assets/icons/arrow_left.svg"
        iconSize: 20
        iconColor: KestilColors.fontBlack
        onClicked: page.back()
    }
    Text {
        id: title
        y: 50
        width: page.width
        horizontalAlignment: Text.AlignHCenter
        text: Ksys.word("del_ctrl", Ksys.wordRevision)
        textFormat: Text.PlainText
        font: KestilStyle.pageTitleL
        color: KestilColors.fontBlack
    }
    Flickable {
        anchors.fill: parent
        anchors.topMargin: title.y + title.height + 16
        contentHeight: list.height + 20
        clip: true
        Column {
            id: list
            width: parent.width
            spacing: 10
            Repeater {
                model: page.controllers
                PartsFrame {
                    id: entry
                    required property var modelData
                    // A removed entry loses its parent before it goes.
                    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                    Item {
                        width: parent.width
                        height: 64
                        Column {
                            anchors.left: parent.left
                            anchors.leftMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            Text {
                                textFormat: Text.PlainText
                                text: entry.modelData.name
                                font: KestilStyle.tileTitle
                                color: KestilColors.fontBlack
                            }
                            Text {
                                textFormat: Text.PlainText
                                text: entry.modelData.mac
                                font: KestilStyle.message
                                color: KestilColors.fontGray
                            }
                        }
                        StdIconButton {
                            objectName: "delete_" + entry.modelData.mac
                            anchors.right: parent.right
                            anchors.rightMargin: 10
                            anchors.verticalCenter: parent.verticalCenter
                            asset: "assets/icons/delete.svg"
                            iconSize: 20
                            iconColor: KestilColors.alert
                            onClicked: page.startDelete(entry.modelData.mac)
                        }
                    }
                }
            }
        }
    }
}
