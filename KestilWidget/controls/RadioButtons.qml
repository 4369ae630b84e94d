pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls

// A column of large selectable cards, one per choice that carries a view, bound to the text
// provider of the chosen id (the object, or by `providerKey`). `items` is a map id ->
// {"view", "active"}, or a list of {"id", "view", "active"} where a JS object would reorder
// number-like ids.
Column {
    id: radios
    property StateProvider provider: providerRef.provider
    property string providerKey
    property var items: ({})
    property real tileWidth: 0 // 0: 0.9 of the window's width and the margins
    readonly property var entries: normalise(items)
    readonly property alias tiles: repeater

    ProviderRef {
        id: providerRef
        key: radios.providerKey
    }

    function normalise(source) {
        const out = []
        if (!source)
            return out
        const add = (id, item) => {
            if (item && item.view !== undefined && item.view !== null)
                out.push({id: String(id), view: item.view, active: item.active !== false})
        }
        if (Array.isArray(source)) {
            for (const e of source)
                if (e)
                    add(e.id, e)
        } else {
            for (const key of Object.keys(source))
                add(key, source[key])
        }
        return out
    }

    Repeater {
        id: repeater
        model: radios.entries

        RadioTile {
            required property var modelData
            width: radios.tileWidth > 0 ? radios.tileWidth : implicitWidth
            view: modelData.view
            tileId: modelData.id
            active: modelData.active
            provider: radios.provider
        }
    }
}
