pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls

// An index-based choice: a raised box showing the icon and text of the item at the provider's
// index (its "text" as held, else the word of its "wordkey"), with a down chevron. A tap opens a
// bottom sheet titled `title` that lists the items; a row tap writes its index and the sheet
// stays open. `addButton` and `deleteButton` (components)
// stand under the list in the sheet. Without `enable` the choice is fixed: the face is drawn so
// and takes no tap and no Tab stop.
Item {
    id: control
    property string providerKey
    property var items: []
    property string title: ""
    property Component addButton: null
    property Component deleteButton: null
    property bool enable: true
    property real margin: 0
    property StateProvider provider: providerRef.provider
    // Narrower than the usual 0.9 of the window, for a button that sits inside a card.
    property real faceWidth: 0

    readonly property int count: items ? items.length : 0
    readonly property var chosenItem: {
        if (!provider || provider.value === undefined || provider.value === null)
            return null
        const i = Number(provider.value)
        return Number.isInteger(i) && i >= 0 && i < count ? items[i] : null
    }
    readonly property string faceText: chosenItem ? SelectorLogic.itemText(chosenItem, Ksys.wordRevision) : ""
    readonly property string faceIcon: chosenItem && chosenItem.icon !== undefined ? String(chosenItem.icon) : ""

    function open() {
        if (!enable)
            return
        UiHost.showSafeModalBottomSheet(sheetContent, { backgroundColor: KestilColors.background })
    }

    implicitWidth: face.width + 2 * margin
    implicitHeight: face.height + 2 * margin

    ProviderRef {
        id: providerRef
        key: control.providerKey
    }

    SelectionFace {
        id: face
        x: control.margin
        y: control.margin
        text: control.faceText
        icon: control.faceIcon
        fixed: !control.enable
        onClicked: control.open()
        Binding on width {
            when: control.faceWidth > 0
            value: control.faceWidth
        }
    }

    Component {
        id: sheetContent
        Column {
            id: sheetColumn
            property var sheet
            readonly property StateProvider sheetProvider: control.provider
            width: parent ? parent.width : 400
            bottomPadding: 10

            BottomSheetTitle {
                width: parent.width
                title: control.title
                sheet: sheetColumn.sheet
            }
            Flickable {
                objectName: "listArea"
                visible: control.count > 0
                width: parent.width
                height: visible ? Math.min(200, card.height + 20) : 0
                contentHeight: card.height + 20
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                SelectorCard {
                    cardWidth: 0.95 * (Window.width > 0 ? Window.width : 400)
                    id: card
                    x: (sheetColumn.width - width) / 2
                    y: 10
                    SelectableList {
                        width: parent.width
                        items: control.items
                        provider: sheetColumn.sheetProvider
                    }
                }
            }
            Item {
                visible: control.addButton !== null || control.deleteButton !== null
                width: 1
                height: visible ? 10 : 0
            }
            ComponentSlot {
                anchors.horizontalCenter: parent.horizontalCenter
                active: control.addButton !== null
                sourceComponent: control.addButton
            }
            ComponentSlot {
                anchors.horizontalCenter: parent.horizontalCenter
                active: control.deleteButton !== null
                sourceComponent: control.deleteButton
            }
        }
    }
}
