import QtQuick
import Kestil.Shell

// One card of RadioButtons: `view` (a Component, an Item, or a text shown as given) on a rounded
// raised card. An active tile writes its id into the text provider on a tap and is framed in the
// active colour while the provider holds its id; an inactive one is greyed and takes no tap.
Item {
    id: tile
    property var view
    property string tileId
    property bool active: true
    property StateProvider provider: null
    readonly property bool chosen: provider !== null && String(provider.value) === tileId
    readonly property bool framed: active && chosen

    implicitWidth: 0.9 * (Window.width > 0 ? Window.width : 400) + 10
    implicitHeight: Math.max(40, content.height) + 10

    onViewChanged: placeView()
    Component.onCompleted: placeView()

    function placeView() {
        if (view instanceof Item)
            view.parent = itemSlot
    }

    KestilShadow {
        anchors.fill: card
        anchors.margins: -padding
        radius: 10
        offsetX: 2
        offsetY: 2
        blur: 5
    }
    KestilShadow {
        anchors.fill: card
        anchors.margins: -padding
        radius: 10
        offsetX: -2
        offsetY: -2
        blur: 3
        color: "white"
    }
    Rectangle {
        id: card
        objectName: "card"
        x: 5
        y: 5
        width: tile.width - 10
        height: tile.height - 10
        radius: 10
        color: tile.active ? KestilColors.background : KestilColors.disable
        border.width: tile.framed ? 2 : 0
        border.color: KestilColors.active

        Item {
            id: content
            x: 5
            width: parent.width - 10
            height: Math.max(loader.height, itemSlot.childrenRect.height, text.visible ? text.implicitHeight : 0)
            anchors.verticalCenter: parent.verticalCenter
            opacity: tile.active ? 1 : 0.3

            ComponentSlot {
                id: loader
                width: parent.width
                fillWidth: true
                sourceComponent: tile.view instanceof Component ? tile.view : null
            }
            Item {
                id: itemSlot
                width: parent.width
                height: childrenRect.height
            }
            Text {
                id: text
                visible: typeof tile.view === "string"
                width: parent.width
                text: visible ? tile.view : ""
                textFormat: Text.PlainText
                font: KestilStyle.std
                color: KestilColors.fontBlack
                elide: Text.ElideRight
            }
        }
        MouseArea {
            anchors.fill: parent
            enabled: tile.active
            onClicked: if (tile.provider) tile.provider.value = tile.tileId
        }
        FocusFrame {
            enabled: tile.active
            onActivated: if (tile.provider) tile.provider.value = tile.tileId
        }
    }
}
