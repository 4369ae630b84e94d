pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Devices

// Every point of the controller, each opening its editor; the add button adds an IR device. A
// point list the controller refused is said so: the page then lists none of its points.
DeviceSettingPageModel {
    id: page

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    PageTitleBar {
        id: titleBar
        title: "dev_settings"
        onBackClicked: Navigator.pop()
        trailing: Component {
            StdIconButton {
                objectName: "addButton"
                visible: page.hasBlasters
                asset: "assets/icons/add.svg"
                iconColor: KestilColors.fontBlack
                iconSize: 24
                size: 40
                onClicked: page.add()
            }
        }
    }
    Text {
        id: notRead
        objectName: "pointsUnread"
        anchors.top: titleBar.bottom
        x: (parent.width - width) / 2
        width: Math.min(implicitWidth, parent.width - 20)
        visible: page.pointsUnreadWord !== ""
        height: visible ? implicitHeight : 0
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        text: Ksys.word(page.pointsUnreadWord, Ksys.wordRevision)
        textFormat: Text.PlainText
        font: KestilStyle.message
        color: KestilColors.alert
    }
    Flickable {
        id: body
        objectName: "deviceList"
        anchors.top: notRead.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: frame.height
        clip: true
        PartsFrame {
            id: frame
            frameWidth: -1
            leftMargin: 10
            rightMargin: 10
            topMargin: 5
            bottomMargin: 5
            Repeater {
                model: page.rows
                delegate: Item {
                    id: row
                    required property string pointId
                    required property string name
                    required property string icon
                    required property int index
                    objectName: "device_" + pointId
                    width: frame.cardWidth
                    height: button.height
                    ListButton {
                        id: button
                        width: row.width
                        text: row.name
                        icon: KestilIcons.pointIconMap[row.icon] ?? ""
                        iconColor: KestilColors.fontBlack
                        textColor: KestilColors.fontBlack
                        onClicked: page.open(row.index)
                    }
                }
            }
        }
    }
}
