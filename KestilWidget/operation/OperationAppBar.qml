import QtQuick
import Kestil.Shell

// The operation pages' app bar: the back arrow and a centred title (`text` shown as it is).
Rectangle {
    id: bar
    property string text
    property color textColor: KestilColors.fontBlack
    signal backClicked

    width: parent ? parent.width : 0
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
        onClicked: bar.backClicked()
    }
    Text {
        objectName: "title"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 100)
        elide: Text.ElideRight
        textFormat: Text.PlainText
        text: bar.text
        font: KestilStyle.title
        color: bar.textColor
    }
}
