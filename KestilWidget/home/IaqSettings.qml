import QtQuick
import Kestil.Shell
import Kestil.Controls

// One point of the room editor: its name with a delete button, its kind, and its two
// thresholds with their circles ("upper"/"lower" for a range kind, "warning"/"caution" else).
// A tap anywhere but the delete button asks to edit it.
PartsFrame {
    id: card
    // {id, name, kind, unitKey, range, yellow, red} as the room editor lists it.
    property var entry: ({})
    readonly property string unitWord: Ksys.word(entry.unitKey ?? "", Ksys.wordRevision)
    signal edit
    signal deleteRequested

    objectName: "entry_" + (entry.id ?? "")

    component Circle: Rectangle {
        width: 20
        height: 20
        radius: 10
    }

    ListItemButton {
        width: card.cardWidth
        text: card.entry.name ?? ""
        StdIconButton {
            objectName: "deleteEntry"
            asset: "assets/icons/delete.svg"
            iconColor: KestilColors.alert
            size: 30
            onClicked: card.deleteRequested()
        }
    }
    Rectangle {
        width: card.cardWidth
        height: 1
        color: KestilColors.pageInactive
    }
    Item {
        width: card.cardWidth
        height: details.implicitHeight
        MouseArea {
            anchors.fill: parent
            onClicked: card.edit()
        }
        FocusFrame {
            objectName: "editEntry"
            onActivated: card.edit()
        }
        Column {
            id: details
            width: parent.width
            ListItem {
                objectName: "kindRow"
                width: parent.width
                title: "type"
                value: Ksys.word(card.entry.kind ?? "", Ksys.wordRevision)
            }
            ListTitle {
                width: parent.width
                title: "threshold"
            }
            ListItem {
                objectName: "redRow"
                width: parent.width
                title: card.entry.range ? "upper" : "warning"
                value: (card.entry.red ?? "") + card.unitWord
                Circle {
                    color: card.entry.range ? KestilColors.yellow : KestilColors.alert
                }
            }
            ListItem {
                objectName: "yellowRow"
                width: parent.width
                title: card.entry.range ? "lower" : "caution"
                value: (card.entry.yellow ?? "") + card.unitWord
                Circle {
                    color: KestilColors.yellow
                }
            }
        }
    }
}
