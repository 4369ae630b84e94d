import QtQuick
import Kestil.Shell

// A tappable row of the interlock editor's cards: the icon (when given), the title's word (or
// `text` drawn as held, a point's or scene's name) on one line with an ellipsis, the subtitle below it, and a chevron or the content given as the child
// at the right. A tap, Space or Enter emits `clicked`.
Item {
    id: row
    property string icon
    property string title
    property string text
    property string subtitle
    property color subtitleColor: KestilColors.fontGray
    property bool chevron: false
    // False: the row only shows; its child takes the taps.
    property bool tappable: true
    default property alias trailing: trailingSlot.data
    signal clicked

    implicitWidth: 300
    implicitHeight: Math.max(texts.implicitHeight, trailingSlot.childrenRect.height) + 20

    Rectangle {
        anchors.fill: parent
        color: tap.pressed && row.tappable ? Qt.darker(KestilColors.background, 1.05) : "transparent"
    }
    KestilIcon {
        id: leading
        objectName: "icon"
        visible: row.icon !== ""
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        asset: row.icon
        iconHeight: 20
    }
    Column {
        id: texts
        anchors.left: leading.visible ? leading.right : parent.left
        anchors.leftMargin: 10
        anchors.right: trailingSlot.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            objectName: "title"
            width: parent.width
            text: row.text !== "" ? row.text : Ksys.word(row.title, Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.std
            color: KestilColors.fontBlack
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            objectName: "subtitle"
            visible: row.subtitle !== ""
            width: parent.width
            text: row.subtitle
            textFormat: Text.PlainText
            font: KestilStyle.sized(13, 400, Ksys.wordRevision)
            color: row.subtitleColor
            wrapMode: Text.Wrap
        }
    }
    Item {
        id: trailingSlot
        anchors.right: arrow.visible ? arrow.left : parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
    KestilIcon {
        id: arrow
        visible: row.chevron
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        asset: "assets/icons/chevron_right.svg"
        color: KestilColors.fontGray
        iconHeight: 20
    }
    MouseArea {
        id: tap
        anchors.fill: parent
        z: -1
        enabled: row.tappable
        onClicked: row.clicked()
    }
    FocusFrame {
        keyboard: row.tappable
        onActivated: row.clicked()
    }
}
