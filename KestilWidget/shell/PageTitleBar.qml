import QtQuick
import Kestil.Shell

// The title bar of the settings and editor pages: the back arrow, the centred title word (or
// `text` drawn as held, a name) and an optional text button at the right ("save" unless `saveWord` names another word). A page that
// ignores either while a request waits says so, and it is drawn disabled.
Rectangle {
    id: bar
    property string title
    property string text
    property bool showSave: false
    property string saveWord: "save"
    property bool backEnabled: true
    property bool saveEnabled: true
    property Component trailing: null
    signal backClicked
    signal saveClicked

    width: parent ? parent.width : 400
    height: 56
    color: KestilColors.background

    StdIconButton {
        objectName: "backButton"
        enabled: bar.backEnabled
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        asset: "assets/icons/arrow_left.svg"
        iconSize: 20
        iconColor: KestilColors.fontBlack
        onClicked: bar.backClicked()
    }
    Text {
        anchors.centerIn: parent
        text: bar.text !== "" ? bar.text : Ksys.word(bar.title, Ksys.wordRevision)
        textFormat: Text.PlainText
        font: KestilStyle.title
        color: KestilColors.fontBlack
    }
    // A plain text button.
    Item {
        objectName: "saveButton"
        visible: bar.showSave
        enabled: bar.saveEnabled
        opacity: enabled ? 1 : 0.4
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: saveText.implicitWidth + 16
        height: 36

        Rectangle {
            anchors.fill: parent
            radius: 4
            color: KestilColors.inactive
            opacity: saveTap.pressed ? 0.3 : 0
        }
        Text {
            id: saveText
            objectName: "label"
            anchors.centerIn: parent
            text: Ksys.word(bar.saveWord, Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.std
            color: KestilColors.active
        }
        MouseArea {
            id: saveTap
            anchors.fill: parent
            onClicked: bar.saveClicked()
        }
        FocusFrame {
            onActivated: bar.saveClicked()
        }
    }
    ComponentSlot {
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: bar.trailing
    }
}
