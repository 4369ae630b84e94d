pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls

// The rows of a key-based choice over a map key -> item (or a list of items), in its order: one
// row per item that has a "text" (drawn as held) or a "wordkey", a header row for an item with
// "title". Each row writes its key. The provider is given as the object or by its key (followed
// while the key's provider changes). A map that comes from C++ arrives with its keys sorted:
// `order` (the keys in the wanted order) restores it.
Column {
    id: list
    property var items: ({})
    property var order: []
    property var provider: null
    // The provider given, or the one its key holds now.
    readonly property StateProvider boundProvider: typeof provider === "string" ? providerRef.provider : provider

    // [{header, wordKey, text, icon, key}] in the map's order. `items` may also be a list of items
    // that each hold their "key": a JS object puts keys like "1234" first, a list keeps order.
    readonly property var rows: {
        const out = []
        const source = items || {}
        // A C++ list arrives as a sequence, which is no Array.
        const listed = Array.isArray(source) || typeof source.length === "number"
        const keys = listed ? []
                   : order && order.length > 0
                   ? order.filter(k => Object.prototype.hasOwnProperty.call(source, k))
                   : Object.keys(source)
        const count = listed ? source.length : keys.length
        for (let i = 0; i < count; ++i) {
            const item = listed ? source[i] : source[keys[i]]
            if (!item || (item.text === undefined && item.wordkey === undefined))
                continue
            // A "text" is drawn as held; only an item without one is a word key.
            const held = item.text !== undefined
            out.push({ header: item.title !== undefined, wordKey: held ? "" : String(item.wordkey),
                       text: held ? String(item.text) : "",
                       icon: item.icon !== undefined ? String(item.icon) : "",
                       key: listed ? String(item.key) : keys[i] })
        }
        return out
    }

    ProviderRef {
        id: providerRef
        key: typeof list.provider === "string" ? list.provider : ""
    }

    padding: 5
    width: parent ? parent.width : 300

    Repeater {
        model: list.rows
        delegate: ComponentSlot {
            id: row
            required property var modelData
            width: list.width - 2 * list.padding
            fillWidth: true
            sourceComponent: modelData.header ? headerRow : choiceRow
            Component {
                id: headerRow
                Item {
                    implicitHeight: 36
                    Text {
                        anchors.left: parent.left
                        anchors.leftMargin: 10
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        text: row.modelData.text !== "" ? row.modelData.text
                                                        : Ksys.word(row.modelData.wordKey, Ksys.wordRevision)
                        font: KestilStyle.tileTitle
                        color: KestilColors.fontBlack
                    }
                }
            }
            Component {
                id: choiceRow
                SelectableListItem2 {
                    objectName: "choice_" + row.modelData.key
                    wordKey: row.modelData.wordKey
                    text: row.modelData.text
                    itemKey: row.modelData.key
                    icon: row.modelData.icon
                    margin: 5
                    provider: list.boundProvider
                }
            }
        }
    }
}
