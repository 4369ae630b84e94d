import QtQuick
import Kestil.Shell

// One choosable row of an index-based selectable list: icon, text (or the word of its key) and,
// while the provider holds this row's index, a check mark. A tap writes the index; the sheet stays open.
Item {
    id: row
    property string wordKey
    // Drawn as held instead of the word of `wordKey` (a name from the controller or a person).
    property string text
    property int index: -1
    property string icon
    property real margin: 5
    property StateProvider provider: null
    readonly property bool chosen: provider !== null && provider.value !== undefined
                                   && provider.value !== null && Number(provider.value) === index

    implicitWidth: 300
    implicitHeight: box.implicitHeight + 2 * margin

    Rectangle {
        id: box
        x: row.margin
        y: row.margin
        width: row.width - 2 * row.margin
        height: row.height - 2 * row.margin
        implicitHeight: 30
        color: tap.pressed ? Qt.darker(KestilColors.background, 1.04) : KestilColors.background

        KestilIcon {
            id: rowIcon
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            visible: row.icon !== ""
            asset: row.icon
            iconHeight: 20
        }
        Text {
            objectName: "label"
            anchors.left: rowIcon.visible ? rowIcon.right : parent.left
            anchors.leftMargin: rowIcon.visible ? 8 : 0
            anchors.right: check.visible ? check.left : parent.right
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: row.text !== "" ? row.text : Ksys.word(row.wordKey, Ksys.wordRevision)
            font: KestilStyle.std
            color: KestilColors.fontBlack
        }
        KestilIcon {
            id: check
            objectName: "checkMark"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: row.chosen
            asset: "assets/icons/check.svg"
            color: KestilColors.checkMark
            iconHeight: 20
        }
    }
    MouseArea {
        id: tap
        anchors.fill: parent
        onClicked: if (row.provider) row.provider.value = row.index
    }
    FocusFrame {
        onActivated: if (row.provider) row.provider.value = row.index
    }
}
