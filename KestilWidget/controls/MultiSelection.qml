pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls

// Any number of items out of a list: one row per item with a 16 x 16 tick box, in a vertical
// scroll view. An item's "iconColor", when given, tints its icon asset. The selection provider (a list of ints, by `providerKey`) holds the positions of
// the ticked rows; every tick writes them anew in ascending order. Without a provider the rows
// can still be ticked and nothing is stored.
Flickable {
    id: control
    property string providerKey
    property var items: []
    property StateProvider provider: providerRef.provider

    // One tick per row, rebuilt from the selection whenever the provider changes.
    property var ticks: []
    property var localSelection: []

    function selection() {
        if (provider && provider.value)
            return provider.value
        return provider ? [] : localSelection
    }
    function rebuild() {
        const sel = selection()
        const count = items ? items.length : 0
        const out = []
        for (let i = 0; i < count; ++i) {
            let ticked = false
            for (let j = 0; j < sel.length; ++j)
                if (Number(sel[j]) === i)
                    ticked = true
            out.push(ticked)
        }
        ticks = out
    }
    function toggle(i) {
        const next = ticks.slice()
        next[i] = !next[i]
        ticks = next
        const positions = SelectorLogic.tickedPositions(next)
        localSelection = positions
        if (provider)
            provider.value = positions
    }

    function showRow(row) {
        if (row.y < contentY)
            contentY = row.y
        else if (row.y + row.height > contentY + height)
            contentY = Math.min(row.y + row.height - height, Math.max(0, contentHeight - height))
    }

    ProviderRef {
        id: providerRef
        key: control.providerKey
    }

    Component.onCompleted: rebuild()
    onItemsChanged: rebuild()
    onProviderChanged: rebuild()
    Connections {
        target: control.provider
        function onValueChanged() { control.rebuild() }
    }

    implicitWidth: 300
    implicitHeight: column.implicitHeight
    contentWidth: width
    contentHeight: column.implicitHeight
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: column
        width: control.width
        Repeater {
            model: control.items ? control.items.length : 0
            delegate: Item {
                id: rowItem
                required property int index
                readonly property var item: control.items[index] || ({})
                readonly property bool ticked: control.ticks[index] === true
                objectName: "multiRow" + index
                width: column.width
                implicitHeight: Math.max(26, titleText.implicitHeight) + 10

                ComponentSlot {
                    id: iconSlot
                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    active: rowItem.item.icon !== undefined && rowItem.item.icon !== null
                            && rowItem.item.icon !== ""
                    sourceComponent: typeof rowItem.item.icon === "string" ? assetIcon : (rowItem.item.icon || null)
                    Component {
                        id: assetIcon
                        KestilIcon {
                            asset: rowItem.item.icon
                            color: rowItem.item.iconColor
                            iconHeight: 20
                        }
                    }
                }
                Text {
                    id: titleText
                    objectName: "title"
                    anchors.left: iconSlot.active ? iconSlot.right : parent.left
                    anchors.leftMargin: 10
                    anchors.right: box.left
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: SelectorLogic.itemText(rowItem.item, Ksys.wordRevision)
                    font: KestilStyle.std
                    color: KestilColors.fontBlack
                }
                Rectangle {
                    id: box
                    objectName: "tickBox"
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    radius: 2
                    border.width: 1
                    border.color: KestilColors.active
                    color: rowItem.ticked ? KestilColors.active : KestilColors.white
                    KestilIcon {
                        anchors.centerIn: parent
                        visible: rowItem.ticked
                        asset: "assets/icons/check.svg"
                        color: KestilColors.white
                        iconWidth: 14
                        iconHeight: 14
                    }
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -6
                        onClicked: control.toggle(rowItem.index)
                    }
                    FocusFrame {
                        onActivated: control.toggle(rowItem.index)
                        // The row that Tab reaches scrolls into view.
                        onActiveFocusChanged: if (activeFocus) control.showRow(rowItem)
                    }
                }
            }
        }
    }
}
