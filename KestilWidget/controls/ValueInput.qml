import QtQuick
import Kestil.Shell
import Kestil.Controls

// A small right-aligned box (25 high) for numbers and short values in list rows: starts from the
// whole value of the text provider found under `providerKey` (again whenever another provider
// takes the key) and writes every edit there (nothing when there is none, where the box keeps its
// own text). It takes at most `length` characters as a person counts them and `unitLength` UTF-16
// code units, as `TextInputKestil` does. A `readOnly` box is drawn fixed, unfilled inside a thin outline, and takes no Tab stop.
Item {
    id: box
    property string providerKey
    property StateProvider provider: providerRef.provider
    property real boxWidth: 60
    property string keyboardType: "text"
    property int length: 30
    property int unitLength: TextLimit.nameUnitLimit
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
        objectName: "face"
        anchors.fill: parent
        color: box.readOnly ? "transparent" : KestilColors.inputArea
        border.width: 1
        border.color: box.readOnly ? KestilColors.inactive
                    : input.activeFocus && input.enabled ? KestilColors.active : KestilColors.inputArea
        radius: 4
    }
    LimitedTextInput {
        id: input
        limit: box.length
        unitLimit: box.unitLength
        provider: box.provider
        anchors.fill: parent
        anchors.leftMargin: 2
        anchors.rightMargin: 2
        verticalAlignment: TextInput.AlignVCenter
        horizontalAlignment: TextInput.AlignRight
        font: KestilStyle.sized(14, 400, Ksys.wordRevision)
        readOnly: box.readOnly
        inputMethodHints: box.keyboardType === "number" ? Qt.ImhFormattedNumbersOnly
                        : box.keyboardType === "email" ? Qt.ImhEmailCharactersOnly : Qt.ImhNone
        activeFocusOnTab: !box.readOnly
    }
    // The ring every control that takes the keys shows, around the box.
    FocusFrame {
        keyboard: false
        focusHolder: input
    }
}
