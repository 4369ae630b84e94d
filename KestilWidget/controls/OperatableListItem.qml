import QtQuick
import Kestil.Shell

// A row that pairs a title with a control: at the left the icon and the title's word, or `text`
// drawn as held (a name; neither: no text), at the right the value's word, the control given as
// the child and 5 of space.
Item {
    id: item
    property string title
    property string text
    property string icon
    property var iconColor
    property real iconSize: 20
    property color titleColor: KestilColors.fontBlack
    property string value
    property color valueColor: KestilColors.fontGray
    property real horizontalPadding: 10
    property real verticalPadding: 5
    default property alias control: controlSlot.data

    implicitWidth: 300
    implicitHeight: Math.max(titleLabel.implicitHeight, iconView.height, right.height) + 2 * verticalPadding

    KestilIcon {
        id: iconView
        anchors.left: parent.left
        anchors.leftMargin: item.horizontalPadding
        anchors.verticalCenter: parent.verticalCenter
        visible: item.icon !== ""
        asset: item.icon
        color: item.iconColor
        iconHeight: item.icon !== "" ? item.iconSize : 0
    }
    Text {
        id: titleLabel
        anchors.left: iconView.visible ? iconView.right : parent.left
        anchors.leftMargin: iconView.visible ? 8 : item.horizontalPadding
        anchors.right: right.left
        anchors.verticalCenter: parent.verticalCenter
        text: item.text !== "" ? item.text : item.title === "" ? "" : Ksys.word(item.title, Ksys.wordRevision)
        textFormat: Text.PlainText
        font: KestilStyle.std
        color: item.titleColor
        elide: Text.ElideRight
    }
    Row {
        id: right
        anchors.right: parent.right
        anchors.rightMargin: item.horizontalPadding
        anchors.verticalCenter: parent.verticalCenter
        height: Math.max(valueText.implicitHeight, controlSlot.height)

        Text {
            id: valueText
            visible: item.value !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: Ksys.word(item.value, Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.value
            color: item.valueColor
        }
        // Room for the control's focus ring, which would lie over the value's word.
        Item {
            visible: valueText.visible
            width: 8
            height: 1
        }
        Item {
            id: controlSlot
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
        }
        Item {
            width: 5
            height: 1
        }
    }
}
