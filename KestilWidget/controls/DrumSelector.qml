import QtQuick
import Kestil.Shell
import Kestil.Controls

// A one-wheel picker over `items`: word keys (or numbers' texts), shown as words, or items
// {"text": name} whose name is drawn and written as held. It starts at the provider's value,
// read when the provider is found; turning only remembers the row, and a tap anywhere on it (or
// Enter or Space on the wheel, which has the keys once made) writes that item into the provider
// and closes the sheet it is in. The provider is given as the object or by its
// key; the picker is `implicitHeight` (150) high.
Item {
    id: drum
    property var provider: null
    property var items: []
    property bool looping: false
    property var sheet
    readonly property StateProvider boundProvider: typeof provider === "string" ? providerRef.provider : provider
    property string original: ""
    property string pending: ""
    readonly property alias wheel: wheel

    // An item {"text": name} is drawn and written as held.
    function isName(item) {
        return item !== null && typeof item === "object"
    }
    function itemValue(item) {
        return isName(item) ? String(item.text) : String(item)
    }
    function closeSheet() {
        for (let p = drum; p; p = p.parent) {
            if (p.sheet && typeof p.sheet.finish === "function") {
                p.sheet.finish(null)
                return
            }
        }
    }
    function commit() {
        if (boundProvider)
            boundProvider.value = pending
        closeSheet()
    }

    implicitWidth: 300
    implicitHeight: 150

    ProviderRef {
        id: providerRef
        key: typeof drum.provider === "string" ? drum.provider : ""
    }

    Component.onCompleted: start()
    onBoundProviderChanged: start()

    function start() {
        original = boundProvider && boundProvider.value !== undefined && boundProvider.value !== null
                 ? String(boundProvider.value) : ""
        pending = original
        const values = Array.from(items || [], item => drum.itemValue(item))
        wheel.setup(boundProvider ? SelectorLogic.wheelStart(values, original) : 0)
    }

    // A drag goes to the wheel; a tap on a row or beside the wheel commits. Nothing lies over
    // the wheel: a layer above it would take the drag away.
    Item {
        objectName: "tapLayer"
        anchors.fill: parent
        TapHandler {
            onTapped: drum.commit()
        }

        SelectorWheel {
            id: wheel
            objectName: "drumWheel"
            anchors.fill: parent
            looping: drum.looping
            focusOnOpen: true
            rows: Array.from(drum.items || [], item => drum.isName(item) ? drum.itemValue(item)
                                                        : Ksys.word(String(item), Ksys.wordRevision))
            onTurned: row => drum.pending = row >= 0 ? drum.itemValue(drum.items[row]) : drum.original
            onTapped: drum.commit()
        }
    }
}
