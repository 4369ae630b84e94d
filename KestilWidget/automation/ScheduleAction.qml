pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls

// One time of a schedule's pattern as a card: the time in grey, then a line per command (its
// label, then its status icon, or its value text with the unit). A tap or Enter opens the time.
Item {
    id: card
    // As a list's delegate, from its roles.
    required property string time
    // [{"label", "icon", "text", "colour"}]
    required property var lines
    readonly property real lineWidth: frame.cardWidth - 20
    signal clicked

    implicitWidth: frame.implicitWidth
    implicitHeight: frame.implicitHeight

    PartsFrame {
        id: frame
        padding: 10
        spacing: 4
        Text {
            objectName: "timeText"
            width: card.lineWidth
            text: Ksys.word(card.time, Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.sized(16, 500, Ksys.wordRevision)
            color: KestilColors.fontGray
        }
        Repeater {
            model: card.lines
            delegate: Item {
                id: line
                required property var modelData
                objectName: "line"
                width: card.lineWidth
                height: Math.max(label.implicitHeight, 22)
                Text {
                    id: label
                    anchors.left: parent.left
                    anchors.right: line.modelData.icon !== "" ? icon.left : value.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: line.modelData.label
                    textFormat: Text.PlainText
                    font: KestilStyle.std
                    color: KestilColors.fontBlack
                    elide: Text.ElideRight
                }
                KestilIcon {
                    id: icon
                    objectName: "lineIcon"
                    visible: line.modelData.icon !== ""
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    asset: line.modelData.icon
                    color: KestilColors.fontBlack
                    iconHeight: 20
                }
                Text {
                    id: value
                    objectName: "lineValue"
                    visible: line.modelData.icon === ""
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: line.modelData.text
                    textFormat: Text.PlainText
                    font: KestilStyle.std
                    color: line.modelData.colour !== "" ? line.modelData.colour : KestilColors.fontGray
                }
            }
        }
    }
    TapHandler {
        onTapped: card.clicked()
    }
    FocusFrame {
        target: frame.face
        onActivated: card.clicked()
    }
}
