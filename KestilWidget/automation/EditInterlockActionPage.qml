import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Operation
import Kestil.Automation

// Adds, changes or deletes one action of an interlock program: a target (a point or a scene)
// and its commands in the command editor.
EditInterlockActionPageModel {
    id: page
    readonly property real cardWidth: 0.9 * (page.width > 0 ? page.width : 400)

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    PageTitleBar {
        id: titleBar
        title: page.title
        showSave: page.canFinish
        saveWord: "done"
        onBackClicked: page.back()
        onSaveClicked: page.done()
    }
    Column {
        id: head
        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        topPadding: 5
        SelectionButton2 {
            objectName: "targetSelection"
            anchors.horizontalCenter: parent.horizontalCenter
            margin: 5
            providerKey: "dev_provider_act"
            items: page.targetItems
            order: page.targetOrder
            title: "sel_target"
            hintText: "sel_target"
            enable: !page.editing
        }
    }
    OperationScreenView {
        objectName: "editorView"
        anchors.top: head.bottom
        anchors.topMargin: 5
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: deleteButton.visible ? deleteButton.top : parent.bottom
        anchors.bottomMargin: deleteButton.visible ? 5 : 0
        screen: page.screen
    }
    DeleteButton {
        id: deleteButton
        objectName: "deleteButton"
        visible: page.editing
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 30
        onClicked: page.remove()
    }
}
