pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Home

// One air-quality room: a row per watched point with its value; a row opens today's chart.
RoomIaqPageModel {
    id: page

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    PageTitleBar {
        id: titleBar
        text: page.roomName
        onBackClicked: page.back()
        trailing: Component {
            StdIconButton {
                objectName: "editButton"
                visible: page.admin && !page.gone
                asset: "assets/icons/edit_1.svg"
                iconColor: KestilColors.fontBlack
                iconSize: 24
                size: 56
                onClicked: page._pushToEditRoom()
            }
        }
    }
    Flickable {
        objectName: "body"
        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight
        clip: true
        Column {
            id: column
            width: parent.width
            spacing: 10
            topPadding: 5
            bottomPadding: 15
            Text {
                objectName: "roomGone"
                visible: page.gone
                anchors.horizontalCenter: parent.horizontalCenter
                width: 0.9 * page.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: Ksys.word("iaq_room_gone", Ksys.wordRevision)
                textFormat: Text.PlainText
                font: KestilStyle.message
                color: KestilColors.alert
            }
            Repeater {
                model: page.rows
                delegate: IaqValueInfo {
                    required property var modelData
                    objectName: "row_" + modelData.pointId
                    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                    width: 0.9 * page.width
                    pointId: modelData.pointId
                    thresholds: modelData.thresholds
                }
            }
        }
    }
}
