import QtQuick
import Kestil.Shell

// A section header: the word in the tileTitle style at the left and the button given as the
// child (a StdIconButton) at the right end.
Item {
    id: header
    property string title
    default property alias button: slot.data

    implicitWidth: 300
    implicitHeight: Math.max(titleText.implicitHeight, slot.childrenRect.height)

    Text {
        id: titleText
        anchors.left: parent.left
        anchors.right: slot.left
        anchors.verticalCenter: parent.verticalCenter
        text: Ksys.word(header.title, Ksys.wordRevision)
        textFormat: Text.PlainText
        font: KestilStyle.tileTitle
        color: KestilColors.fontBlack
        elide: Text.ElideRight
    }
    Item {
        id: slot
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
