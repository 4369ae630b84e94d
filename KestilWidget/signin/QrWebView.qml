import QtQuick
import QtQuick.Controls.Material
import Kestil.Shell
import Kestil.Signin

// The activation page between its two instruction texts: the QR scanner's window covers the
// box once the page has come; a spinner stands in until then, and a plain message when no
// activation page is set up.
QrWebViewBase {
    id: web

    readonly property bool configured: String(web.address) !== ""
    implicitWidth: 360
    implicitHeight: column.height
    box: scanBox

    Column {
        id: column
        width: web.width

        Text {
            width: parent.width
            padding: 10
            // Without a page the instructions would point at nothing.
            opacity: web.configured ? 1 : 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Ksys.word("qr_scan_msg", Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.std
            color: KestilColors.fontBlack
        }
        Item {
            id: scanBox
            width: parent.width
            height: 320

            BusyIndicator {
                objectName: "spinner"
                anchors.centerIn: parent
                visible: web.configured && !web.notifier.value
                running: visible
                Material.accent: KestilColors.active
            }
            Text {
                objectName: "unsetMessage"
                anchors.centerIn: parent
                width: Math.min(parent.width - 40, 420)
                visible: !web.configured
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: Ksys.word("qr_activation_unset", Ksys.wordRevision)
                textFormat: Text.PlainText
                font: KestilStyle.tileTitle
                color: KestilColors.alert
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 320
            opacity: web.configured ? 1 : 0
            topPadding: 10
            bottomPadding: 10
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Ksys.word("qr_scaned", Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.message
            color: KestilColors.fontBlack
        }
    }
}
