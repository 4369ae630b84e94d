import QtQuick
import Kestil.Shell

// One event of the history: the title and the description on one line each (dragged sideways
// when longer than the row), the kind on a chip, the time at the top right. The controller's
// texts are shown as plain text; a description that words attribute values by their text form
// says so on its label (`valuesAsSent`).
Item {
    id: record
    property string time
    property string title
    property string description
    property string chip
    property bool valuesAsSent

    implicitHeight: 100
    height: 100

    component Line: Flickable {
        id: line
        property alias text: label.text
        property alias font: label.font
        property alias color: label.color
        property alias valuesAsSent: label.valuesAsSent
        width: parent.width
        height: label.implicitHeight
        contentWidth: label.implicitWidth
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width
        clip: true
        Text {
            id: label
            property bool valuesAsSent
            textFormat: Text.PlainText
        }
    }

    Column {
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.right: timeText.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        Line {
            objectName: "recordTitle"
            text: record.title
            font: KestilStyle.title
            color: KestilColors.fontBlack
        }
        Line {
            objectName: "recordDescription"
            text: record.description
            valuesAsSent: record.valuesAsSent
            font: KestilStyle.tileTitle
            color: KestilColors.fontGray
        }
        Rectangle {
            objectName: "recordChip"
            width: chipText.implicitWidth + 20
            height: chipText.implicitHeight + 6
            radius: height / 2
            color: KestilColors.inputArea
            Text {
                id: chipText
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: record.chip
                font: KestilStyle.titleS
                color: KestilColors.fontBlack
            }
        }
    }
    Text {
        id: timeText
        objectName: "recordTime"
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.top: parent.top
        anchors.topMargin: 10
        textFormat: Text.PlainText
        text: record.time
        font: KestilStyle.tileTitle
        color: KestilColors.fontGray
    }
}
