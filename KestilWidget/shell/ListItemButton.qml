import QtQuick
import Kestil.Shell

// A row: the title's word, or `text` drawn as held (a name), in the title style (taking the rest
// of the width, scrolling sideways) and, at the right end, the trailing view given as the child.
// 10 of space at both ends.
Item {
    id: row
    property string title
    property string text
    default property alias trailing: trailingSlot.data

    implicitWidth: 300
    implicitHeight: Math.max(titleText.implicitHeight, trailingSlot.childrenRect.height)

    Flickable {
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.right: trailingSlot.left
        anchors.verticalCenter: parent.verticalCenter
        height: titleText.implicitHeight
        contentWidth: titleText.implicitWidth
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width
        clip: true

        Text {
            id: titleText
            text: row.text !== "" ? row.text : Ksys.word(row.title, Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.title
            color: KestilColors.fontBlack
        }
    }
    Item {
        id: trailingSlot
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
