import QtQuick
import Kestil.Shell
import Kestil.Signin

// Scanning a controller's QR code on the activation page; the back arrow imports what it left
// in Downloads and returns to the registration page.
QrScanPageModel {
    id: page
    webView: web

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    Rectangle {
        id: bar
        width: parent.width
        height: 56
        color: KestilColors.background
        StdIconButton {
            objectName: "back"
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            asset: "assets/icons/arrow_left.svg"
            iconSize: 20
            iconColor: KestilColors.fontBlack
            onClicked: page.back()
        }
        Text {
            anchors.centerIn: parent
            text: Ksys.word("register_controller", Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.title
            color: KestilColors.fontBlack
        }
    }
    Flickable {
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentHeight: Math.max(height, web.height)
        clip: true
        QrWebView {
            id: web
            objectName: "qrWebView"
            width: parent.width
            y: Math.max(0, (parent.height - height) / 2)
            pictureMode: page.pictureMode
        }
    }
}
