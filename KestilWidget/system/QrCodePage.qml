import QtQuick
import Kestil.Shell
import Kestil.System

// The controller's record as a QR code, with what to do with it.
QrCodePageModel {
    id: page

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    PageTitleBar {
        id: titleBar
        title: "qr_code_gen"
        onBackClicked: Navigator.pop()
    }
    Column {
        anchors.top: titleBar.bottom
        anchors.topMargin: 10
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 200
            height: 200
            radius: 20
            color: "white"
            border.color: "white"
            QrCodeImage {
                objectName: "qrCode"
                anchors.fill: parent
                text: page.qrText
                quietMargin: 20
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            topPadding: 5
            bottomPadding: 5
            text: Ksys.word("create_controller", Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.title
            color: KestilColors.fontBlack
        }
        Text {
            width: parent.width
            leftPadding: 20
            rightPadding: 20
            topPadding: 10
            bottomPadding: 10
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Ksys.word("qr_instr", Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.std
            color: KestilColors.fontGray
        }
    }
}
