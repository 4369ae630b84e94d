import QtQuick
import Kestil.Shell

// The splash: the logo on the accent gradient while the start-up routine runs.
StartPageModel {
    id: page

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: KestilColors.active }
            GradientStop { position: 0.5; color: KestilColors.active }
            GradientStop { position: 1.0; color: KestilColors.background }
        }
    }
    Image {
        id: logo
        objectName: "logo"
        anchors.centerIn: parent
        width: page.width / 2
        height: sourceSize.width > 0 ? width * sourceSize.height / sourceSize.width : 0
        fillMode: Image.PreserveAspectFit
        source: "qrc:/assets/images/KestilLogoW.png"
        // Decoded on the image thread: the start-up routine and the first page need this one.
        asynchronous: true
        smooth: true
        mipmap: true
    }
    Text {
        objectName: "startError"
        anchors.top: logo.bottom
        anchors.topMargin: 24
        anchors.horizontalCenter: parent.horizontalCenter
        width: page.width * 0.8
        visible: Navigator.startError !== ""
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: Ksys.word(Navigator.startError, Ksys.wordRevision)
        textFormat: Text.PlainText
        font: KestilStyle.title
        color: KestilColors.alert
    }
}
