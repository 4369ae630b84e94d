pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Home

// Creates, edits or deletes an air-quality room: its name and one card per watched point with
// the point's kind and its two thresholds; a card or "+" opens the threshold editor.
EditIaqRoomPageModel {
    id: page
    readonly property real cardWidth: 0.9 * (page.width > 0 ? page.width : 400)

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    PageTitleBar {
        id: titleBar
        title: page.title
        showSave: true
        backEnabled: !page.busy
        saveEnabled: !page.busy
        onBackClicked: page.back()
        onSaveClicked: page.save()
    }
    Flickable {
        objectName: "body"
        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight
        clip: true
        Column {
            id: column
            width: parent.width
            spacing: 10
            topPadding: 5
            bottomPadding: 15
            TextInputKestil {
                objectName: "nameInput"
                anchors.horizontalCenter: parent.horizontalCenter
                providerKey: "roomname"
                initialText: page.initialName
                hint: "name"
                counterText: true
                length: 30
                onAccepted: page.save()
            }
            Text {
                objectName: "roomGone"
                visible: page.gone
                anchors.horizontalCenter: parent.horizontalCenter
                width: page.cardWidth
                text: Ksys.word("iaq_room_gone", Ksys.wordRevision)
                textFormat: Text.PlainText
                font: KestilStyle.message
                color: KestilColors.alert
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "keptNote"
                visible: page.keepsUnshown && !page.gone
                anchors.horizontalCenter: parent.horizontalCenter
                width: page.cardWidth
                text: Ksys.word("kept_unshown", Ksys.wordRevision)
                textFormat: Text.PlainText
                font: KestilStyle.message
                color: KestilColors.fontGray
                wrapMode: Text.Wrap
            }
            ListTitle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: page.cardWidth
                title: "select_device"
                StdIconButton {
                    objectName: "addPoint"
                    // Opens no page while a save or the deletion waits.
                    enabled: !page.busy
                    asset: "assets/icons/add.svg"
                    iconColor: KestilColors.fontBlack
                    size: 30
                    onClicked: page.addEntry()
                }
            }
            Repeater {
                model: page.entries
                delegate: IaqSettings {
                    required property var modelData
                    enabled: !page.busy
                    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                    frameWidth: page.cardWidth
                    entry: modelData
                    onEdit: page.editEntry(modelData.id)
                    onDeleteRequested: page.deleteEntry(modelData.id)
                }
            }
            DeleteButton {
                objectName: "deleteButton"
                enabled: !page.busy
                visible: !page.newRoom && !page.hideDelete
                anchors.horizontalCenter: parent.horizontalCenter
                onClicked: page.remove()
            }
        }
    }
}
