import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Reports

// The history filter: one multiple choice per category over the day's values; "done" applies
// them to the history, back leaves the history's filter as it was.
HistoryFilterPageModel {
    id: page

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
            topPadding: 10
            bottomPadding: 15
            MultiSelectionButton {
                objectName: "typeFilter"
                anchors.horizontalCenter: parent.horizontalCenter
                providerKey: "typeSelectedinFilter"
                title: "type"
                items: page.typeItems
            }
            MultiSelectionButton {
                objectName: "actionFilter"
                anchors.horizontalCenter: parent.horizontalCenter
                providerKey: "actionSelectedinFilter"
                title: "action"
                items: page.actionItems
            }
            MultiSelectionButton {
                objectName: "targetFilter"
                anchors.horizontalCenter: parent.horizontalCenter
                providerKey: "targetSelectedinFilter"
                title: "target"
                items: page.targetItems
            }
            MultiSelectionButton {
                objectName: "operatorFilter"
                anchors.horizontalCenter: parent.horizontalCenter
                providerKey: "operatorSelectedinFilter"
                title: "operator"
                items: page.operatorItems
            }
        }
    }
}
