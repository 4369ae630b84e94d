import QtQuick
import Kestil.Shell

// The sign-in look: the accent gradient fading into the background, with the logo at the top
// left.
Item {
    anchors.fill: parent
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: KestilColors.active }
            GradientStop { position: 0.5; color: KestilColors.background }
            GradientStop { position: 1.0; color: KestilColors.background }
        }
    }
    Image {
        x: 20
        y: 20
        width: 140
        height: sourceSize.width > 0 ? width * sourceSize.height / sourceSize.width : 0
        fillMode: Image.PreserveAspectFit
        source: "qrc:/assets/images/KestilLogoWSmall.png"
        smooth: true
        mipmap: true
    }
}
