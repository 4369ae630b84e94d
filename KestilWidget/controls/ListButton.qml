import QtQuick
import Kestil.Shell

// A full-width menu row: the icon (`iconSize` high, when given), the name's word (or `text` drawn
// as held, a name from the controller) on one line and, with `chevron`, an arrow at the right
// end. A tap emits `clicked`.
Item {
    id: row
    property string name
    property string text
    property string icon
    property var iconColor
    property real iconSize: 20
    property font font: KestilStyle.std
    property bool chevron: false
    property color textColor: KestilColors.fontBlack
    property real horizontalPadding: 10
    property real verticalPadding: 22
    readonly property bool pressed: tap.pressed
    signal clicked

    implicitWidth: 300
    implicitHeight: Math.max(leading.visible ? iconSize : 20, label.implicitHeight) + 2 * verticalPadding

    Rectangle {
        anchors.fill: parent
        color: tap.pressed ? Qt.darker(KestilColors.background, 1.05) : KestilColors.background
    }
    Row {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: row.horizontalPadding
        anchors.rightMargin: row.horizontalPadding
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0

        KestilIcon {
            id: leading
            objectName: "icon"
            visible: row.icon !== ""
            anchors.verticalCenter: parent.verticalCenter
            asset: row.icon
            color: row.iconColor
            iconHeight: row.iconSize
        }
        Item {
            visible: leading.visible
            width: 8
            height: 1
        }
        Text {
            id: label
            objectName: "label"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - (leading.visible ? leading.width + 8 : 0)
                   - (arrow.visible ? arrow.width : 0)
            text: row.text !== "" ? row.text : Ksys.word(row.name, Ksys.wordRevision)
            textFormat: Text.PlainText
            font: row.font
            color: row.textColor
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        KestilIcon {
            id: arrow
            visible: row.chevron
            anchors.verticalCenter: parent.verticalCenter
            asset: "assets/icons/chevron_right.svg"
            color: KestilColors.fontGray
            iconHeight: 20
        }
    }
    MouseArea {
        id: tap
        anchors.fill: parent
        onClicked: row.clicked()
    }
    FocusFrame {
        onActivated: row.clicked()
    }
}
