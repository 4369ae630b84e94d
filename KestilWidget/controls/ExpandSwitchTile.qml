import QtQuick
import Kestil.Shell
import Kestil.Controls

// A card with an expandable tile: the title, one summary line, a switch on the bool provider
// (the object, or by `providerKey`) and, when opened, the editor (`editor`, or the first child
// given). The summary is the editor's getSubtitleOutput while the provider holds true, else
// empty. Opening and closing changes nothing; only the switch writes.
Item {
    id: tile
    property string title
    property StateProvider provider: providerRef.provider
    property string providerKey
    property Item editor: null
    property real margin: 0
    property real frameWidth: 0 // 0: 0.9 of the window's width
    property bool expanded: false
    default property alias content: body.data
    readonly property Item shownEditor: editor ? editor : (body.children.length > 0 ? body.children[0] : null)
    readonly property bool switchedOn: provider !== null && provider.value === true
    readonly property string summary: switchedOn && shownEditor ? summaryOf(shownEditor) : ""

    // An editor may offer `getSubtitleOutput(tile)`, the text the closed tile shows.
    function summaryOf(shown) {
        return typeof shown.getSubtitleOutput === "function" ? shown.getSubtitleOutput(tile) : ""
    }

    implicitWidth: card.implicitWidth
    implicitHeight: card.implicitHeight

    ProviderRef {
        id: providerRef
        key: tile.providerKey
    }

    Component.onCompleted: {
        if (shownEditor)
            shownEditor.width = Qt.binding(() => body.width)
    }
    onEditorChanged: if (editor) editor.parent = body

    PartsFrame {
        id: card
        margin: tile.margin
        frameWidth: tile.frameWidth

        Item {
            id: header
            width: parent.width
            height: Math.max(56, texts.implicitHeight + 16)

            Rectangle {
                anchors.fill: parent
                radius: 5
                color: Qt.rgba(0, 0, 0, 0.05)
                visible: headerTap.pressed
            }
            MouseArea {
                id: headerTap
                objectName: "tileHeader"
                anchors.fill: parent
                onClicked: tile.expanded = !tile.expanded
            }
            FocusFrame {
                onActivated: tile.expanded = !tile.expanded
            }
            Column {
                id: texts
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.right: toggle.left
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter

                Text {
                    width: parent.width
                    text: Ksys.word(tile.title, Ksys.wordRevision)
                    textFormat: Text.PlainText
                    font: KestilStyle.tileTitle
                    color: KestilColors.fontBlack
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "summaryLine"
                    width: parent.width
                    text: tile.summary
                    textFormat: Text.PlainText
                    font: KestilStyle.message
                    color: tile.expanded ? KestilColors.fontGray : KestilColors.active
                    elide: Text.ElideRight
                }
            }
            StdSwitch {
                id: toggle
                objectName: "tileSwitch"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                provider: tile.provider
            }
        }
        Item {
            width: parent.width
            height: tile.expanded ? body.childrenRect.height + 8 : 0
            clip: true
            Behavior on height { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }

            Item {
                id: body
                width: parent.width
                height: childrenRect.height
                visible: tile.expanded || parent.height > 0
            }
        }
    }
}
