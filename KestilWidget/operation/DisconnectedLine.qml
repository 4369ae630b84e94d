import QtQuick
import Kestil.Shell

// The line under an operation page's bar while the link to the controller is lost, so that a tap
// does not look sent. What sits below anchors to it only while it shows.
Text {
    objectName: "disconnected"
    width: parent ? parent.width : 0
    horizontalAlignment: Text.AlignHCenter
    textFormat: Text.PlainText
    text: Ksys.word("disconnected", Ksys.wordRevision)
    font: KestilStyle.message
    color: KestilColors.alert
}
