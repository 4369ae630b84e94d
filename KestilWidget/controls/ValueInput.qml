import QtQuick
import Kestil.Shell

// A small right-aligned box (25 high) for numbers and short values in list rows: starts from the
// value of the text provider found under `providerKey` (again whenever another provider takes
// the key) and writes every edit there (nothing when there is none, where the box keeps its own
// text). A `readOnly` box, like a read-only text field, takes no typing and no Tab stop and lies
// in the disable colour; its text can still be selected.
Item {
    id: box
    property string providerKey
    property StateProvider provider: providerRef.provider
    property real boxWidth: 60
    property string keyboardType: "text"
    property int length: 30
    property bool readOnly: false
    readonly property alias text: input.text
    readonly property alias input: input

    implicitWidth: boxWidth
    implicitHeight: 25

    ProviderRef {
        id: providerRef
        key: box.providerKey
    }

    Component.onCompleted: load()
    onProviderChanged: load()

    function load() {
        if (provider && provider.value !== undefined && provider.value !== null)
            input.text = String(provider.value)
        input.cursorPosition = input.text.length
    }

    Rectangle {
        id: face
        anchors.fill: parent
        color: box.readOnly ? KestilColors.disable : KestilColors.inputArea
        border.width: 1
        border.color: input.activeFocus && input.enabled && !box.readOnly ? KestilColors.active
                                                                          : face.color
        radius: 4
    }
    TextInput {
        id: input
        anchors.fill: parent
        anchors.leftMargin: 2
        anchors.rightMargin: 2
        verticalAlignment: TextInput.AlignVCenter
        horizontalAlignment: TextInput.AlignRight
        clip: true
        font: KestilStyle.sized(14, 400, Ksys.wordRevision)
        color: KestilColors.fontBlack
        selectionColor: KestilColors.active
        selectedTextColor: KestilColors.white
        selectByMouse: true
        maximumLength: box.length
        readOnly: box.readOnly
        inputMethodHints: box.keyboardType === "number" ? Qt.ImhFormattedNumbersOnly
                        : box.keyboardType === "email" ? Qt.ImhEmailCharactersOnly : Qt.ImhNone
        activeFocusOnTab: !box.readOnly
        onTextEdited: if (box.provider) box.provider.value = text
    }
    // The ring every control that takes the keys shows, around the box.
    FocusFrame {
        keyboard: false
        focusHolder: input
    }
}
