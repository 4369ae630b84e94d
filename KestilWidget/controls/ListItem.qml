import QtQuick
import Kestil.Shell

// An information row: at the left, scrolling sideways when long, the icon (`icon` asset or any
// view given as the child) and the title's word; at the right the trailing icon, the value's
// word and 15 of space. `text` and `valueText`, a name or value from the controller or a
// person, are drawn as held in place of the title's and the value's word.
Item {
    id: item
    property string title
    property string text
    property string icon
    property var iconColor
    property real iconSize: 20
    property color textColor: KestilColors.fontBlack
    property string value
    property string valueText
    property color valueColor: KestilColors.fontGray
    property string trailingIcon
    default property alias leading: leadingSlot.data

    implicitWidth: 300
    implicitHeight: Math.max(titleLabel.implicitHeight, leadingBox.height, right.implicitHeight) + 10

    Flickable {
        id: left
        anchors.left: parent.left
        anchors.leftMargin: 5
        anchors.right: right.left
        anchors.verticalCenter: parent.verticalCenter
        height: Math.max(titleLabel.implicitHeight, leadingBox.height)
        contentWidth: leftRow.implicitWidth
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width
        clip: true

        Row {
            id: leftRow
            height: parent.height

            Item {
                id: leadingBox
                readonly property bool shown: item.icon !== "" || leadingSlot.children.length > 0
                visible: shown
                width: shown ? Math.max(iconView.width, leadingSlot.childrenRect.width) + 8 : 0
                height: shown ? Math.max(iconView.height, leadingSlot.childrenRect.height) : 0
                anchors.verticalCenter: parent.verticalCenter

                KestilIcon {
                    id: iconView
                    anchors.verticalCenter: parent.verticalCenter
                    visible: item.icon !== ""
                    asset: item.icon
                    color: item.iconColor
                    iconHeight: item.icon !== "" ? item.iconSize : 0
                }
                Item {
                    id: leadingSlot
                    anchors.verticalCenter: parent.verticalCenter
                    width: childrenRect.width
                    height: childrenRect.height
                }
            }
            Text {
                id: titleLabel
                anchors.verticalCenter: parent.verticalCenter
                text: item.text !== "" ? item.text : Ksys.word(item.title, Ksys.wordRevision)
                textFormat: Text.PlainText
                font: KestilStyle.std
                color: item.textColor
                elide: Text.ElideRight
            }
        }
    }
    Row {
        id: right
        anchors.right: parent.right
        anchors.rightMargin: 5
        anchors.verticalCenter: parent.verticalCenter

        KestilIcon {
            id: trailing
            objectName: "trailingIcon"
            visible: item.trailingIcon !== ""
            anchors.verticalCenter: parent.verticalCenter
            asset: item.trailingIcon
            color: KestilColors.fontBlack
            iconHeight: item.trailingIcon !== "" ? 20 : 0
        }
        Item {
            visible: trailing.visible && valueLabel.visible
            width: 8
            height: 1
        }
        Text {
            id: valueLabel
            objectName: "valueText"
            visible: item.value !== "" || item.valueText !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: item.valueText !== "" ? item.valueText : Ksys.word(item.value, Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.std
            color: item.valueColor
        }
        Item {
            width: 15
            height: 1
        }
    }
}
