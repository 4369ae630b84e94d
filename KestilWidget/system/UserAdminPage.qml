pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kestil.Shell
import Kestil.Controls
import Kestil.System

// The controller's accounts (without its own service accounts), each leading to the editor.
UserAdminPageModel {
    id: page

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    // The title bar shows whatever the list's state, so the page can always be left.
    PageTitleBar {
        id: titleBar
        title: "user_admin"
        onBackClicked: Navigator.pop()
        trailing: Component {
            StdIconButton {
                objectName: "addButton"
                visible: page.listState === "loaded"
                asset: "assets/icons/add.svg"
                iconColor: KestilColors.fontBlack
                iconSize: 24
                size: 56
                onClicked: page.add()
            }
        }
    }
    BusyIndicator {
        objectName: "loading"
        anchors.centerIn: parent
        visible: page.listState === "loading"
        running: visible
    }
    // A fetch that failed says so above the accounts held, or alone in the middle.
    Text {
        id: notRead
        objectName: "timeout"
        readonly property bool overList: page.rows.count > 0
        x: (parent.width - width) / 2
        y: overList ? titleBar.y + titleBar.height + 6 : (parent.height - height) / 2
        width: Math.min(implicitWidth, parent.width - 20)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: page.listState === "failed"
        text: Ksys.word(page.failureWord, Ksys.wordRevision)
        textFormat: Text.PlainText
        font: overList ? KestilStyle.message : KestilStyle.sized(24, 400, Ksys.wordRevision)
        color: overList ? KestilColors.alert : KestilColors.fontBlack
    }
    Item {
        anchors.top: notRead.visible ? notRead.bottom : titleBar.bottom
        anchors.topMargin: notRead.visible ? 6 : 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: page.listState !== "loading"
        Flickable {
            objectName: "accountList"
            anchors.fill: parent
            contentHeight: list.implicitHeight
            clip: true
            Column {
                id: list
                width: parent.width
                Repeater {
                    model: page.rows
                    delegate: PartsFrame {
                        id: frame
                        required property string name
                        required property string icon
                        required property string subtitle
                        required property int index
                        // A reload takes the rows out of the column before they go.
                        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                        margin: 5
                        Item {
                            objectName: "account_" + frame.name
                            width: frame.cardWidth
                            height: 60
                            KestilIcon {
                                id: icon
                                anchors.left: parent.left
                                anchors.leftMargin: 5
                                anchors.verticalCenter: parent.verticalCenter
                                asset: frame.icon
                                color: KestilColors.fontBlack
                                iconWidth: 30
                            }
                            Column {
                                anchors.left: icon.right
                                anchors.leftMargin: 10
                                anchors.right: chevron.left
                                anchors.verticalCenter: parent.verticalCenter
                                Text {
                                    text: frame.name
                                    textFormat: Text.PlainText
                                    font: KestilStyle.tileTitle
                                    color: KestilColors.fontBlack
                                    elide: Text.ElideRight
                                    width: parent.width
                                }
                                Text {
                                    objectName: "subtitle"
                                    visible: frame.subtitle !== ""
                                    text: visible ? Ksys.word(frame.subtitle, Ksys.wordRevision) : ""
                                    textFormat: Text.PlainText
                                    font: KestilStyle.message
                                    color: KestilColors.fontGray
                                }
                            }
                            KestilIcon {
                                id: chevron
                                anchors.right: parent.right
                                anchors.rightMargin: 5
                                anchors.verticalCenter: parent.verticalCenter
                                asset: "assets/icons/chevron_right.svg"
                                color: KestilColors.fontGray
                                iconHeight: 20
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: page.edit(frame.index)
                            }
                            FocusFrame {
                                onActivated: page.edit(frame.index)
                            }
                        }
                    }
                }
            }
        }
    }
}
