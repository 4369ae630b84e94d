pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kestil.Shell
import Kestil.Controls
import Kestil.Reports

// The "report" tab: title, the disconnected banner, then the two cards of reports.
ReportPageModel {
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
            anchors.verticalCenter: parent.verticalCenter
            text: Ksys.word("report", Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.pageTitleL
            color: KestilColors.fontBlack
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
                model: page.cards
                delegate: PartsFrame {
                    id: card
                    required property var modelData
                    required property int index
                    objectName: "card_" + index
                    frameWidth: -1
                    leftMargin: 10
                    rightMargin: 10
                    topMargin: 5
                    bottomMargin: 5
                    Repeater {
                        model: card.modelData
                        delegate: ListButton {
                            required property var modelData
                            objectName: "entry_" + modelData.name
                            width: card.cardWidth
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
