import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Operation
import Kestil.Automation

// One action of the scene being edited: the target (chosen only for a new action) and its
// commands in the command editor; "done" (shown while there is a target) stores them.
EditSceneActionPageModel {
    id: page

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    PageTitleBar {
        id: titleBar
        title: page.title
        showSave: page.targetId !== ""
        saveWord: "done"
        onBackClicked: page.back()
        onSaveClicked: page.done()
    }
    Column {
        id: head
        visible: page.targetId !== ""
        anchors.top: titleBar.bottom
        width: parent.width
        spacing: 6
        // A stored action's target is fixed: titled as what it is, not as a choice to make.
        Text {
            objectName: "targetTitle"
            x: 0.05 * parent.width
            text: Ksys.word(page.choosable ? "select_device" : "dev_name", Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.titleS
            color: KestilColors.fontBlack
        }
        SelectionButton {
            objectName: "targetSelection"
            anchors.horizontalCenter: parent.horizontalCenter
            faceWidth: 0.9 * parent.width
            providerKey: "dev_sel"
            items: page.candidates
            enable: page.choosable
            title: "select_device"
        }
    }
    OperationScreenView {
        objectName: "editorView"
        visible: page.targetId !== ""
        anchors.top: head.bottom
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        screen: page.screen
    }
}
