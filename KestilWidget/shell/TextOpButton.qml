import QtQuick
import Kestil.Shell

// A text button on a raised pill: the label's word (or `text` drawn as held, a name) in the
// titleS style, centred.
Item {
    id: button
    property string label
    property string text
    property real margin: 3
    property real buttonWidth: 0 // 0: as wide as the label needs
    property real buttonHeight: 0 // 0: the toolkit's button height
    property color labelColor: KestilColors.active
    readonly property bool pressed: tap.pressed
    signal clicked

    implicitWidth: pill.width + 2 * margin
    implicitHeight: pill.height + 2 * margin

    KestilShadow {
        anchors.fill: pill
        anchors.margins: -padding
        radius: 30
        offsetX: 2.5
        offsetY: 2.5
        blur: 3
    }
    KestilShadow {
        anchors.fill: pill
        anchors.margins: -padding
        radius: 30
        offsetX: -2.5
        offsetY: -2.5
        blur: 3
        color: "white"
    }
    Rectangle {
        id: pill
        objectName: "box"
        x: button.margin
        y: button.margin
        width: button.buttonWidth > 0 ? button.buttonWidth : Math.max(64, caption.implicitWidth + 32)
        height: button.buttonHeight > 0 ? button.buttonHeight : 36
        radius: Math.min(30, height / 2)
        color: tap.pressed ? Qt.darker(KestilColors.background, 1.04) : KestilColors.background

        Text {
            id: caption
            objectName: "label"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 8)
            elide: Text.ElideRight
            text: button.text !== "" ? button.text : Ksys.word(button.label, Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.titleS
            color: button.labelColor
        }
    }
    MouseArea {
        id: tap
        anchors.fill: pill
        onClicked: button.clicked()
    }
    function takeKeys() {
        keys.forceActiveFocus()
    }

    FocusFrame {
        id: keys
        target: pill
        onActivated: button.clicked()
    }
}
