pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls

// The rows of an index-based choice: one row per item that has a "text" (drawn as held) or a
// "wordkey", a header row for an item with "title". Each row writes its position counted over
// the items that have either. The provider is given as the object or by its key (followed while
// the key's provider changes).
Column {
    id: list
    property var items: []
    property var provider: null
    // The provider given, or the one its key holds now.
    readonly property StateProvider boundProvider: typeof provider === "string" ? providerRef.provider : provider

    // [{header, wordKey, text, icon, index}] in list order.
    readonly property var rows: {
        const out = []
        const source = items || []
        let position = 0
        for (let i = 0; i < source.length; ++i) {
            const item = source[i]
            if (!item || (item.text === undefined && item.wordkey === undefined))
                continue
            // A "text" is drawn as held; only an item without one is a word key.
            const held = item.text !== undefined
            out.push({ header: item.title !== undefined, wordKey: held ? "" : String(item.wordkey),
                       text: held ? String(item.text) : "",
                       icon: item.icon !== undefined ? String(item.icon) : "", index: position })
            ++position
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
                SelectableListItem {
                    wordKey: row.modelData.wordKey
                    text: row.modelData.text
                    index: row.modelData.index
                    icon: row.modelData.icon
                    margin: 5
                    provider: list.boundProvider
                }
            }
        }
    }
}
