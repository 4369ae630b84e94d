import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Operation
import Kestil.Automation

// One time of a schedule: the time of day and, through the command editor, what the program
// sends to its target then. "done" writes it into the schedule editor's pattern.
ScheduleActionPageModel {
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
        spacing: 10
        Text {
            objectName: "pointName"
            anchors.horizontalCenter: parent.horizontalCenter
            width: page.cardWidth
            visible: text !== ""
            text: page.pointName
            textFormat: Text.PlainText
            font: KestilStyle.std
            color: KestilColors.fontBlack
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
        }
        PartsFrame {
            id: timeFrame
            anchors.horizontalCenter: parent.horizontalCenter
            OperatableListItem {
                width: timeFrame.cardWidth
                title: "time"
                TimeSelector {
                    objectName: "timeSelector"
                    providerKey: "time"
                }
            }
        }
    }
    // Its cards stand 16 in from its sides: as wide as the time card.
    OperationScreenView {
        objectName: "editorView"
        anchors.top: head.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: foot.top
        width: Math.min(page.width, page.cardWidth + 32)
        screen: page.editor
    }
    Item {
        id: foot
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: page.editing ? deleteButton.height + 20 : 0
        DeleteButton {
            id: deleteButton
            objectName: "deleteButton"
            visible: page.editing
            anchors.centerIn: parent
            onClicked: page.remove()
        }
    }
}
