pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Automation

// The interlock editor's action tab: one card per target with a line per command; "+" and a
// card open the action editor.
Column {
    id: tab
    required property EditInterlockPageModel editor
    readonly property real cardWidth: 0.9 * width

    spacing: 10

    ListTitle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: tab.cardWidth
        title: "action"
        StdIconButton {
            objectName: "addAction"
            // Opens no page while a save or the deletion waits.
            enabled: !tab.editor.busy
            asset: "assets/icons/add.svg"
            iconColor: KestilColors.fontBlack
            size: 30
            onClicked: tab.editor.addAction()
        }
    }
    Repeater {
        model: tab.editor.actionCards
        delegate: PartsFrame {
            id: card
            required property var modelData
            objectName: "action_" + modelData.target
            anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
            margin: 5
            InterlockCardRow {
                objectName: "actionHeader"
                enabled: !tab.editor.busy
                width: card.cardWidth
                icon: card.modelData.icon
                text: card.modelData.title
                chevron: true
                onClicked: tab.editor.editAction(card.modelData.target)
            }
            Repeater {
                model: card.modelData.lines
                // Under the header's icon, the value at its chevron.
                delegate: ListItem {
                    required property var modelData
                    x: 7
                    width: card.cardWidth - 14
                    title: modelData.label
                    value: modelData.icon === "" ? modelData.text : ""
                    trailingIcon: modelData.icon
                    valueColor: modelData.colour ? modelData.colour : KestilColors.fontGray
                }
            }
        }
    }
}
