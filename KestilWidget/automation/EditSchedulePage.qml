pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Automation

// Creates, edits or deletes a weekly schedule program: name, days, target, and its times with
// the commands sent at each (a card per time, shown while a target is chosen).
EditSchedulePageModel {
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
                providerKey: "name_provider"
                initialText: page.initialName
                hint: "sched_name"
                counterText: true
                length: 30
                onAccepted: page.save()
            }
            MultiSelectionButton {
                objectName: "daysButton"
                anchors.horizontalCenter: parent.horizontalCenter
                providerKey: "dow_provider"
                title: "repeat"
                items: [{ "wordkey": "sunday" }, { "wordkey": "monday" }, { "wordkey": "tuesday" },
                        { "wordkey": "wednesday" }, { "wordkey": "thursday" },
                        { "wordkey": "friday" }, { "wordkey": "saturday" }]
                subData: ["s_sun", "s_mon", "s_tue", "s_wed", "s_thu", "s_fri", "s_sat"]
            }
            SelectionButton2 {
                objectName: "targetSelection"
                anchors.horizontalCenter: parent.horizontalCenter
                providerKey: "dev_provider"
                items: page.targetChoices
                order: page.targetOrder
                title: "sel_target"
                hintText: "sel_target"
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
            ListTitle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: page.cardWidth
                title: "actions"
                StdIconButton {
                    objectName: "addAction"
                    // Opens no page while a save or the deletion waits.
                    enabled: !page.busy
                    asset: "assets/icons/add.svg"
                    iconColor: KestilColors.fontBlack
                    size: 30
                    onClicked: page.addAction()
                }
            }
            Repeater {
                model: page.actionCards
                delegate: ScheduleAction {
                    required property int index
                    objectName: "action_" + time
                    enabled: !page.busy
                    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                    onClicked: page.editAction(index)
                }
            }
            DeleteButton {
                objectName: "deleteButton"
                enabled: !page.busy
                visible: page.editing
                anchors.horizontalCenter: parent.horizontalCenter
                onClicked: page.remove()
            }
        }
    }
}
