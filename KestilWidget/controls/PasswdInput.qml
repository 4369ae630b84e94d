import QtQuick
import Kestil.Shell
import Kestil.Controls

// The password field in a card: starts from `initValue` whole with the caret at its end, takes at
// most 30 characters as a person counts them and the controller's bound of UTF-16 code units (a
// character that does not fit is refused whole, longer pastes are cut; a pasted line break or
// tab becomes a blank), writes every edit to the text provider found under `providerKey`
// (nothing when there is none) and shows what the provider is given from elsewhere (another
// controller's saved login) whole, hidden again. A stored password longer than 30 is kept whole,
// as it is sent, and takes no more until it is short enough. The eye button at the right shows
// or hides the characters; the field starts hidden again whenever the control is made anew.
Item {
    id: field
    property string providerKey
    property StateProvider provider: providerRef.provider
    property string initValue
    property real margin: 0
    property real leftMargin: margin
    property real rightMargin: margin
    property real topMargin: margin
    property real bottomMargin: margin
    property real frameWidth: 0
    readonly property int length: 30
    readonly property alias text: input.text
    readonly property alias input: input
    readonly property alias obscured: obscure

    // Return or Enter in the field.
    signal accepted

    implicitWidth: card.implicitWidth
    implicitHeight: card.implicitHeight

    OwnBoolProvider {
        id: obscure
        value: true
    }

    ProviderRef {
        id: providerRef
        key: field.providerKey
    }

    Component.onCompleted: {
        input.text = initValue
        input.cursorPosition = input.text.length
    }
    // Its own edits are in the provider already; anything else put there is what the field holds
    // now, and a password shown by the eye is not shown on for another one.
    Connections {
        target: field.provider
        function onValueChanged() {
            const value = field.provider.value
            if (value === undefined || value === null || String(value) === input.text)
                return
            obscure.value = true
            input.text = String(value)
            input.cursorPosition = input.text.length
        }
    }

    PartsFrame {
        id: card
        frameWidth: field.frameWidth
        leftMargin: field.leftMargin
        rightMargin: field.rightMargin
        topMargin: field.topMargin
        bottomMargin: field.bottomMargin
        leftPadding: 10
        rightPadding: 10
        topPadding: 5
        bottomPadding: 5

        Item {
            width: parent.width
            height: 34

            LimitedTextInput {
                id: input
                limit: field.length
                provider: field.provider
                anchors.left: parent.left
                anchors.right: eye.left
                anchors.rightMargin: 5
                anchors.verticalCenter: parent.verticalCenter
                font: KestilStyle.std
                echoMode: obscure.value ? TextInput.Password : TextInput.Normal
                passwordCharacter: "\u2022"
                passwordMaskDelay: 0
                inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                activeFocusOnTab: true
                onAccepted: field.accepted()
            }
            Text {
                objectName: "hint"
                anchors.fill: input
                verticalAlignment: Text.AlignVCenter
                visible: input.text.length === 0
                text: Ksys.word("passwd", Ksys.wordRevision)
                textFormat: Text.PlainText
                font: KestilStyle.std
                color: KestilColors.fontGray
                elide: Text.ElideRight
            }
            StdIconButton {
                id: eye
                objectName: "eyeButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                size: 30
                padding: 0
                asset: obscure.value ? "assets/icons/eyes_hidden.svg" : "assets/icons/eyes_visible.svg"
                iconColor: KestilColors.active
                onClicked: obscure.value = !obscure.value
            }
        }
    }
    FocusFrame {
        target: card.face
        focusHolder: input
        keyboard: false
    }
}
