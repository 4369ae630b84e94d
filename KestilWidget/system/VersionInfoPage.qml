pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.System

// The controller's and the app's versions, and the firmware check and update.
VersionInfoPageModel {
    id: page

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    PageTitleBar {
        id: titleBar
        title: "ver_info"
        onBackClicked: Navigator.pop()
    }
    Flickable {
        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: body.implicitHeight
        clip: true
        Column {
            id: body
            width: parent.width
            PartsFrame {
                id: info
                frameWidth: -1
                leftMargin: 10
                rightMargin: 10
                topMargin: 5
                bottomMargin: 5
                Repeater {
                    model: page.rows
                    delegate: ListItem {
                        required property var modelData
                        objectName: "row_" + modelData.title
                        width: info.cardWidth
                        title: modelData.title
                        valueText: modelData.value
                        textColor: KestilColors.fontBlack
                        valueColor: KestilColors.fontGray
                    }
                }
            }
            PartsFrame {
                id: check
                frameWidth: -1
                leftMargin: 10
                rightMargin: 10
                topMargin: 5
                bottomMargin: 5
                ListButton {
                    objectName: "checkUpdate"
                    width: check.cardWidth
                    name: "check_update"
                    onClicked: page.checkUpdate()
                }
            }
            Item { width: 1; height: 10 }
            Text {
                objectName: "result"
                visible: page.resultVisible
                anchors.horizontalCenter: parent.horizontalCenter
                // A longer outcome wraps rather than running off a narrow window.
                width: Math.min(implicitWidth, parent.width - 20)
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                text: Ksys.word(page.resultKey, Ksys.wordRevision)
                textFormat: Text.PlainText
                font: KestilStyle.title
                color: KestilColors.fontBlack
            }
        }
    }
}
