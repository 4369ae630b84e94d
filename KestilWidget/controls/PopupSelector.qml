pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kestil.Shell

// A small box showing the label of the current choice; a tap opens a menu of every choice's
// label (the current one highlighted). Choosing makes it current and writes its value into the
// text provider under `providerKey` ("duration" unless given), when one is registered.
// `items` is a map value -> {"label": word key}, or, where the values look like numbers and a JS
// object would sort them, a list of {"value", "label"} or of [value, {"label"}] in menu order.
Item {
    id: selector
    property string value
    property var items: ({})
    property string providerKey: "duration"
    readonly property var entries: normalise(items)
    readonly property int currentIndex: indexOf(value)
    readonly property alias menu: menu
    // Who had the keys when the menu opened (the box, when the keys opened it): they go back
    // there however the menu closes (a choice, Escape, a tap beside it), where the menu would
    // leave them nowhere.
    property Item keysHolder: null

    ProviderRef {
        id: providerRef
        key: selector.providerKey
    }

    implicitWidth: face.width
    implicitHeight: face.height

    function normalise(source) {
        const out = []
        if (!source)
            return out
        if (Array.isArray(source)) {
            for (const e of source) {
                if (Array.isArray(e))
                    out.push({value: String(e[0]), label: e[1] && e[1].label !== undefined ? String(e[1].label) : ""})
                else if (e && e.value !== undefined)
                    out.push({value: String(e.value), label: e.label !== undefined ? String(e.label) : ""})
            }
            return out
        }
        for (const key of Object.keys(source)) {
            const item = source[key]
            out.push({value: key, label: item && item.label !== undefined ? String(item.label) : ""})
        }
        return out
    }
    function indexOf(v) {
        for (let i = 0; i < entries.length; ++i) {
            if (entries[i].value === v)
                return i
        }
        return -1
    }
    function choose(i) {
        if (i < 0 || i >= entries.length)
            return
        value = entries[i].value
        if (providerRef.provider)
            providerRef.provider.value = value
    }
    function open() {
        keysHolder = selector.Window.activeFocusItem
        menu.y = currentIndex >= 0 ? -currentIndex * 48 : face.height
        menu.currentIndex = currentIndex
        menu.open()
    }

    Rectangle {
        id: face
        width: faceText.implicitWidth + 20
        height: faceText.implicitHeight
        radius: 5
        color: KestilColors.disable

        Text {
            id: faceText
            objectName: "faceText"
            anchors.centerIn: parent
            text: selector.currentIndex >= 0 ? Ksys.word(selector.entries[selector.currentIndex].label, Ksys.wordRevision) : ""
            textFormat: Text.PlainText
            font: KestilStyle.sized(14, 400, Ksys.wordRevision)
            color: KestilColors.fontBlack
        }
        MouseArea {
            anchors.fill: parent
            onClicked: selector.open()
        }
        FocusFrame {
            onActivated: selector.open()
        }
    }

    Menu {
        id: menu
        focus: true
        modal: true
        dim: false
        onClosed: {
            if (selector.keysHolder)
                selector.keysHolder.forceActiveFocus()
            selector.keysHolder = null
        }
        background: Rectangle {
            implicitWidth: 120
            color: KestilColors.background
            radius: 4
            KestilShadow {
                z: -1
                anchors.fill: parent
                anchors.margins: -padding
                radius: 4
                offsetY: 3
                blur: 6
                color: Qt.rgba(0, 0, 0, 0.2)
            }
        }

        Repeater {
            model: selector.entries

            MenuItem {
                id: entry
                required property var modelData
                required property int index
                objectName: "entry_" + entry.modelData.value
                height: 48
                text: Ksys.word(entry.modelData.label, Ksys.wordRevision)
                font: KestilStyle.std
                highlighted: entry.index === selector.currentIndex
                onTriggered: selector.choose(entry.index)
            }
        }
    }
}
