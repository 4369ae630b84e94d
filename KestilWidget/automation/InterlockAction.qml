import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Automation

// Qt 6.4's qmllint flags every use of this file's ids from inside its components and delegates
// unless the file binds them (pragma ComponentBehavior: Bound), and binding breaks the
// components of this file that are made elsewhere (by the sheet host, a Loader): such uses are
// marked line by line.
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
                width: card.cardWidth
                icon: card.modelData.icon
                title: card.modelData.title
                chevron: true
                onClicked: tab.editor.editAction(card.modelData.target) // qmllint disable unqualified
            }
            Repeater {
                model: card.modelData.lines
                // Under the header's icon, the value at its chevron.
                delegate: ListItem {
                    required property var modelData
                    x: 7
                    width: card.cardWidth - 14 // qmllint disable unqualified
                    title: modelData.label
                    value: modelData.icon === "" ? modelData.text : ""
                    trailingIcon: modelData.icon
                    valueColor: modelData.colour ? modelData.colour : KestilColors.fontGray
                }
            }
        }
    }
}
