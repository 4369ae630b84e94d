import QtQuick
import Kestil.Shell
import Kestil.Controls

// The general one-line text field in a card: starts from `initialText` whole, takes at most
// `length` characters as a person counts them and `unitLength` UTF-16 code units (a character
// that does not fit is refused whole, longer pastes are cut; a pasted line break or tab becomes a
// blank), writes every edit to the text provider found under `providerKey` (nothing when there
// is none), shows what the provider is given from elsewhere and, with `counterText`, shows
// "count/length". A stored text over either bound shows whole, its count in the alert colour,
// and takes no more until it is short enough. A view given as the child sits at the right end. A `readOnly`
// field is drawn fixed and takes no Tab stop; its text can still be selected.
Item {
    id: field
    property string providerKey
    property StateProvider provider: providerRef.provider
    property string hint
    property string initialText
    property bool counterText: false
    property string keyboardType: "text" // "text", "email", "number", "phone"
    property int length: 30
    // The controller's bound of a name, in UTF-16 code units.
    property int unitLength: TextLimit.nameUnitLimit
    property bool readOnly: false
    property real margin: 0
    property real leftMargin: margin
    property real rightMargin: margin
    property real topMargin: margin
    property real bottomMargin: margin
    property real frameWidth: 0
    default property alias icon: iconSlot.data
    readonly property alias text: input.text
    readonly property alias input: input
    // The characters shown, as the counter says.
    readonly property int count: TextLimit.count(input.text)
    // Over a bound: a stored text that cannot go back as it is.
    readonly property bool overLimit: count > length || input.text.length > unitLength

    // Return or Enter in the field.
    signal accepted

    implicitWidth: card.implicitWidth
    implicitHeight: card.implicitHeight

    function inputHints(kind) {
        switch (kind) {
        case "email": return Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
        case "number": return Qt.ImhFormattedNumbersOnly
        case "phone": return Qt.ImhDialableCharactersOnly
        default: return Qt.ImhNone
        }
    }

    ProviderRef {
        id: providerRef
        key: field.providerKey
    }

    Component.onCompleted: {
        input.text = initialText
        input.cursorPosition = input.text.length
    }
    onInitialTextChanged: {
        input.text = initialText
        input.cursorPosition = input.text.length
    }
    // Its own edits are in the provider already; anything else put there is what the field holds
    // now.
    Connections {
        target: field.provider
        function onValueChanged() {
            const value = field.provider.value
            if (value === undefined || value === null || String(value) === input.text)
                return
            input.text = String(value)
            input.cursorPosition = input.text.length
        }
    }

    PartsFrame {
        id: card
        frameWidth: field.frameWidth
        fixed: field.readOnly
        leftMargin: field.leftMargin
        rightMargin: field.rightMargin
        topMargin: field.topMargin
        bottomMargin: field.bottomMargin
        leftPadding: 5
        rightPadding: 5

        Item {
            width: parent.width
            height: 40

            Item {
                id: textArea
                anchors.left: parent.left
                anchors.right: iconSlot.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom

                LimitedTextInput {
                    id: input
                    limit: field.length
                    unitLimit: field.unitLength
                    provider: field.provider
                    anchors.left: parent.left
                    anchors.leftMargin: 5
                    anchors.right: parent.right
                    anchors.rightMargin: field.counterText ? 35 : 5
                    anchors.verticalCenter: parent.verticalCenter
                    font: KestilStyle.std
                    readOnly: field.readOnly
                    horizontalAlignment: TextInput.AlignLeft
                    inputMethodHints: field.inputHints(field.keyboardType)
                    activeFocusOnTab: !field.readOnly
                    onAccepted: field.accepted()
                }
                Text {
                    objectName: "hint"
                    anchors.fill: input
                    verticalAlignment: Text.AlignVCenter
                    visible: input.text.length === 0
                    text: Ksys.word(field.hint, Ksys.wordRevision)
                    textFormat: Text.PlainText
                    font: KestilStyle.std
                    color: KestilColors.fontGray
                    elide: Text.ElideRight
                }
                Row {
                    id: counter
                    objectName: "counter"
                    visible: field.counterText
                    anchors.right: parent.right
                    anchors.baseline: input.baseline

                    Text {
                        objectName: "count"
                        text: field.count
                        textFormat: Text.PlainText
                        font: KestilStyle.value
                        color: field.overLimit ? KestilColors.alert : KestilColors.active
                    }
                    Text {
                        objectName: "maximum"
                        text: "/" + field.length
                        textFormat: Text.PlainText
                        font: KestilStyle.value
                        color: KestilColors.fontGray
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    z: -1
                    onPressed: mouse => { input.forceActiveFocus(); mouse.accepted = false }
                }
            }
            Item {
                id: iconSlot
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: children.length > 0 ? childrenRect.width : 0
                height: childrenRect.height
                visible: children.length > 0
            }
        }
    }
    FocusFrame {
        target: card.face
        focusHolder: input
        keyboard: false
    }
}
