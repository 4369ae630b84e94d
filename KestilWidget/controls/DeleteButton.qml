import QtQuick
import Kestil.Shell

// The destructive action at the foot of a page: a raised box 35 high with the label's word in
// the alert colour.
Item {
    id: del
    property string label: "delete"
    property real buttonWidth: 0 // 0: 0.9 of the window's width
    property real margin: 0
    readonly property bool pressed: tap.pressed
    signal clicked

    implicitWidth: box.width + 2 * margin
    implicitHeight: box.height + 2 * margin
    // Disabled (by itself or the page around it): drawn faded.
    opacity: enabled ? 1 : 0.4

    KestilShadow {
        anchors.fill: box
        anchors.margins: -padding
        radius: 25
        offsetX: 5
        offsetY: 5
        blur: 3
    }
    KestilShadow {
        anchors.fill: box
        anchors.margins: -padding
        radius: 25
        offsetX: -2
        offsetY: -2
        blur: 3
        color: "white"
    }
    Rectangle {
        id: box
        objectName: "box"
        x: del.margin
        y: del.margin
        width: del.buttonWidth > 0 ? del.buttonWidth : 0.9 * (Window.width > 0 ? Window.width : 400)
        height: 35
        radius: height / 2
        color: tap.pressed ? Qt.darker(KestilColors.background, 1.04) : KestilColors.background

        Text {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 16)
            elide: Text.ElideRight
            text: Ksys.word(del.label, Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.titleS
            color: KestilColors.alert
        }
    }
    MouseArea {
        id: tap
        anchors.fill: box
        onClicked: del.clicked()
    }
    FocusFrame {
        target: box
        onActivated: del.clicked()
    }
}
