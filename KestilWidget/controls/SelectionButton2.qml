pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls

// A key-based choice over a map key -> item (in the map's order): a raised box showing the icon
// and text of the item whose key the provider holds (its "text" as held, else the word of its
// "wordkey"), or the word of `hintText` while nothing is chosen (null, "", "none" or a key not in
// the map). A tap opens a bottom sheet titled `title` with the list; a row tap writes its key and
// the sheet stays open. Without `enable` the choice is fixed: the face is drawn so and takes no
// tap and no Tab stop.
// `order` lists the keys in the order the sheet shows them (a map from C++ has its keys sorted).
Item {
    id: control
    property string providerKey
    property var items: ({})
    property var order: []
    property string title
    property bool enable: true
    property string hintText: ""
    property real margin: 0
    property StateProvider provider: providerRef.provider

    readonly property var chosenItem: {
        if (!provider || provider.value === undefined || provider.value === null)
            return null
        const key = String(provider.value)
        if (key === "" || key === "none" || !items || !Object.prototype.hasOwnProperty.call(items, key))
            return null
        return items[key]
    }
    readonly property string faceText: {
        if (!provider)
            return ""
        if (!chosenItem)
            return hintText === "" ? "" : Ksys.word(hintText, Ksys.wordRevision)
        return SelectorLogic.itemText(chosenItem, Ksys.wordRevision)
    }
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
                width: parent.width
                height: Math.min(200, card.height + 20)
                contentHeight: card.height + 20
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                SelectorCard {
                    id: card
                    x: (sheetColumn.width - width) / 2
                    y: 10
                    cardWidth: 0.95 * (Window.width > 0 ? Window.width : 400)
                    SelectableList2 {
                        width: parent.width
                        items: control.items
                        order: control.order
                        provider: sheetColumn.sheetProvider
                    }
                }
            }
        }
    }
}
