import QtQuick
import Kestil.Shell

// The face of a selection button: a raised box 0.9 of the window wide and 38 high holding the
// chosen item's icon and word and a down chevron at the right end; the whole box is one button.
// A `fixed` face (a choice that cannot be changed where it stands) lies flat, unfilled inside a
// thin outline (the value boxes that can be changed are filled), without the shadows and the
// chevron, its word as readable: it takes no tap and no Tab stop.
Item {
    id: face
    property string text
    property string icon
    property color textColor: KestilColors.fontBlack
    property bool fixed: false
    signal clicked

    width: 0.9 * (Window.width > 0 ? Window.width : 400)
    height: 38

    KestilShadow {
        visible: !face.fixed
        anchors.fill: box
        anchors.margins: -padding
        radius: 5
        offsetX: 2
        offsetY: 2
        blur: 4
        color: Qt.rgba(0, 0, 0, 0.16)
    }
    KestilShadow {
        visible: !face.fixed
        anchors.fill: box
        anchors.margins: -padding
        radius: 5
        offsetX: -2
        offsetY: -2
        blur: 3
        color: "white"
    }
    Rectangle {
        id: box
        anchors.fill: parent
        radius: 5
        color: face.fixed ? "transparent"
                          : tap.pressed ? Qt.darker(KestilColors.background, 1.04) : KestilColors.background
        border.width: face.fixed ? 1 : 0
        border.color: KestilColors.inactive

        KestilIcon {
            id: faceIcon
            objectName: "faceIcon"
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            visible: face.icon !== ""
            asset: face.icon
            iconHeight: 20
        }
        Text {
            objectName: "faceText"
            anchors.left: faceIcon.visible ? faceIcon.right : parent.left
            anchors.leftMargin: faceIcon.visible ? 8 : 10
            anchors.right: chevron.visible ? chevron.left : parent.right
            anchors.rightMargin: chevron.visible ? 8 : 10
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
            text: face.text
            font: KestilStyle.std
            color: face.textColor
        }
        KestilIcon {
            id: chevron
            objectName: "chevron"
            visible: !face.fixed
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            asset: "assets/icons/chevron_down.svg"
            color: KestilColors.fontGray
            iconHeight: 12
        }
    }
    MouseArea {
        id: tap
        anchors.fill: parent
        enabled: !face.fixed
        onClicked: face.clicked()
    }
    FocusFrame {
        keyboard: !face.fixed
        onActivated: face.clicked()
    }
}
