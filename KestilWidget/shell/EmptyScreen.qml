import QtQuick
import Kestil.Shell

// What list pages show when they have nothing to list.
Column {
    id: empty
    property string icon
    property string title
    property string message
    property real boxWidth: 0 // 0: 0.8 of the window's width

    width: boxWidth > 0 ? boxWidth : 0.8 * (Window.width > 0 ? Window.width : 400)
    spacing: 0

    KestilIcon {
        anchors.horizontalCenter: parent.horizontalCenter
        asset: empty.icon
        color: KestilColors.active
        iconWidth: 80
    }
    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: Ksys.word(empty.title, Ksys.wordRevision)
        textFormat: Text.PlainText
        font: KestilStyle.title
        color: KestilColors.fontBlack
    }
    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: empty.message === "" ? "" : Ksys.word(empty.message, Ksys.wordRevision)
        textFormat: Text.PlainText
        font: KestilStyle.std
        color: KestilColors.fontGray
    }
}
