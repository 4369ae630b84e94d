import QtQuick
import Kestil.Shell
import Kestil.Controls

// A 55 x 55 on/off button on a bool provider: filled in the active colour with a white icon and
// the on-word while true, plain with a dark icon and the off-word while false. An empty on-word
// key means no caption. Without a provider it shows the off state and ignores taps.
KestilWidget {
    id: button
    property string providerKey
    property StateProvider provider: providerRef.provider
    property string iconAsset
    property string wordKeyOn
    property string wordKeyOff
    property real margin: 0
    readonly property bool on: provider !== null && provider.value === true
    readonly property color inkColor: on ? KestilColors.white : KestilColors.fontBlack

    ProviderRef {
        id: providerRef
        key: button.providerKey
    }

    implicitWidth: 55 + 2 * margin
    implicitHeight: 55 + 2 * margin

    function word(key) {
        return key === "" ? "" : Ksys.word(key, Ksys.wordRevision)
    }
    function tap() {
        if (provider)
            provider.value = !on
    }
    // The on- or off-word of the value.
    function getSubtitleOutput(ref) {
        return word(on ? wordKeyOn : wordKeyOff)
    }

    KestilShadow {
        anchors.fill: face
        anchors.margins: -padding
        radius: 10
        offsetX: 5
        offsetY: 5
        blur: 10
    }
    KestilShadow {
        anchors.fill: face
        anchors.margins: -padding
        radius: 10
        offsetX: -2
        offsetY: -2
        blur: 3
        color: "white"
    }
    Rectangle {
        id: face
        objectName: "stateFace"
        x: button.margin
        y: button.margin
        width: 55
        height: 55
        radius: 10
        color: button.on ? KestilColors.active : KestilColors.background
        Behavior on color { ColorAnimation { duration: 200 } }

        Column {
            anchors.centerIn: parent
            KestilIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                asset: button.iconAsset
                color: button.inkColor
                iconWidth: 23
                iconHeight: 23
            }
            Text {
                objectName: "stateWord"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: button.wordKeyOn !== ""
                text: button.word(button.on ? button.wordKeyOn : button.wordKeyOff)
                textFormat: Text.PlainText
                font: KestilStyle.iconLabel
                color: button.inkColor
            }
        }
    }
    MouseArea {
        anchors.fill: face
        onClicked: button.tap()
    }
    FocusFrame {
        target: face
        onActivated: button.tap()
    }
}
