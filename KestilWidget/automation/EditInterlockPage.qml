pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Automation

// Creates, edits or deletes an interlock program: its name, then the condition tab (execution
// condition, timer, conditions) or the action tab (targets with their commands).
EditInterlockPageModel {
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
        id: body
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
                providerKey: "prog_name"
                initialText: page.initialName
                hint: "name"
                counterText: true
                length: 30
                onAccepted: page.save()
            }
            Text {
                objectName: "keptNote"
                visible: page.keepsUnshown
                anchors.horizontalCenter: parent.horizontalCenter
                width: page.cardWidth
                text: Ksys.word("kept_unshown", Ksys.wordRevision)
                textFormat: Text.PlainText
                font: KestilStyle.message
                color: KestilColors.fontGray
                wrapMode: Text.Wrap
            }
            TabSelection {
                objectName: "tabs"
                anchors.horizontalCenter: parent.horizontalCenter
                width: page.cardWidth
                providerKey: "tab_selection"
                labels: ["condition", "action"]
            }
            // Made anew on each tab switch; the values live in the page's providers.
            ComponentSlot {
                objectName: "tabBody"
                width: parent.width
                fillWidth: true
                active: page.providersReady
                sourceComponent: page.tab === 0 ? conditionTab : actionTab
            }
            DeleteButton {
                objectName: "deleteButton"
                enabled: !page.busy
                visible: page.editing
                anchors.horizontalCenter: parent.horizontalCenter
                margin: 5
                onClicked: page.remove()
            }
            Item {
                width: 1
                height: page.editing ? 25 : 0
            }
        }
    }
    Component {
        id: conditionTab
        InterlockConditionTab {
            editor: page
        }
    }
    Component {
        id: actionTab
        InterlockAction {
            editor: page
        }
    }
}
