pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls

// One action of the scene editor: the target's name with its delete button, then one line per
// command (an icon, or the value with its unit). A tap (Space/Enter) opens the action on an
// editable page. A target that is not listed shows as an empty card.
PartsFrame {
    id: action
    required property var row
    property bool editable: false
    signal open
    signal removeRequested

    objectName: "sceneAction_" + row.id
    leftMargin: 0
    rightMargin: 0
    topMargin: 4
    bottomMargin: 4
    padding: 6

    Item {
        width: action.cardWidth - action.leftPadding - action.rightPadding
        height: Math.max(lines.implicitHeight, 24)
        MouseArea {
            anchors.fill: parent
            enabled: action.editable
            onClicked: action.open()
        }
        FocusFrame {
            target: action.face
            keyboard: action.editable
            onActivated: action.open()
        }
        Column {
            id: lines
            width: parent.width
            ListItemButton {
                objectName: "actionTitle"
                visible: action.row.known
                width: parent.width
                height: visible ? Math.max(implicitHeight, 36) : 0
                text: action.row.name
                StdIconButton {
                    objectName: "removeAction"
                    visible: action.editable
                    asset: "assets/icons/delete.svg"
                    iconColor: KestilColors.alert
                    iconSize: 20
                    size: 36
                    onClicked: action.removeRequested()
                }
            }
            Repeater {
                model: action.row.lines
                delegate: ListItem {
                    required property var modelData
                    objectName: "line_" + modelData.label
                    width: lines.width
                    title: modelData.label
                    value: modelData.text
                    valueColor: modelData.colour !== "" ? modelData.colour : KestilColors.fontGray
                    trailingIcon: modelData.icon
                }
            }
        }
    }
}
