pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Automation

// The interlock editor's condition tab: the execution condition (with the number of conditions
// for "n_valid"), the timer, and one row per condition; "+" and a row open the condition editor.
Column {
    id: tab
    required property EditInterlockPageModel editor
    readonly property real cardWidth: 0.9 * width

    spacing: 10

    Component {
        id: execSheet
        Item {
            id: sheetContent
            property var sheet
            implicitHeight: sheetTitle.height + drum.implicitHeight + 20
            BottomSheetTitle {
                id: sheetTitle
                width: parent.width
                title: "exec_condition"
                sheet: sheetContent.sheet
            }
            DrumSelector {
                id: drum
                objectName: "execDrum"
                anchors.top: sheetTitle.bottom
                width: parent.width
                provider: "condition"
                items: ["all_valid", "one_valid", "n_valid"]
            }
        }
    }

    PartsFrame {
        id: execFrame
        anchors.horizontalCenter: parent.horizontalCenter
        InterlockCardRow {
            objectName: "execCondition"
            width: execFrame.cardWidth
            title: "exec_condition"
            subtitle: Ksys.word(tab.editor.execChoice, Ksys.wordRevision)
            subtitleColor: KestilColors.active
            chevron: true
            onClicked: UiHost.showSafeModalBottomSheet(execSheet,
                { "backgroundColor": KestilColors.background })
        }
    }
    PartsFrame {
        id: countFrame
        objectName: "countFrame"
        visible: tab.editor.execChoice === "n_valid"
        anchors.horizontalCenter: parent.horizontalCenter
        OperatableListItem {
            width: countFrame.cardWidth
            title: "n_cond"
            InputSelector {
                objectName: "countSelector"
                providerKey: "n_cond"
                items: tab.editor.conditionCounts
                boxWidth: 50
                selectorHeight: 120
            }
        }
    }
    PartsFrame {
        id: timerFrame
        anchors.horizontalCenter: parent.horizontalCenter
        InterlockCardRow {
            width: timerFrame.cardWidth
            tappable: false
            title: "timer"
            subtitle: Ksys.word("timer_explanation", Ksys.wordRevision)
            Row {
                spacing: 6
                InputSelector {
                    id: minutes
                    objectName: "durationSelector"
                    providerKey: "duration"
                    items: minutes.createDataFromNumber(60, 0)
                    looping: true
                    textAlign: Text.AlignRight
                    boxWidth: 50
                    selectorHeight: 120
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "min"
                    textFormat: Text.PlainText
                    font: KestilStyle.std
                    color: KestilColors.fontBlack
                }
            }
        }
    }
    ListTitle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: tab.cardWidth
        title: "condition"
        StdIconButton {
            objectName: "addCondition"
            // Opens no page while a save or the deletion waits.
            enabled: !tab.editor.busy
            asset: "assets/icons/add.svg"
            iconColor: KestilColors.fontBlack
            size: 30
            onClicked: tab.editor.addCondition()
        }
    }
    PartsFrame {
        id: rows
        objectName: "conditionRows"
        visible: tab.editor.conditionRows.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        Repeater {
            model: tab.editor.conditionRows
            delegate: InterlockCardRow {
                required property var modelData
                objectName: "condition_" + modelData.index
                enabled: !tab.editor.busy
                width: rows.cardWidth
                icon: modelData.icon
                text: modelData.name
                subtitle: modelData.summary
                onClicked: tab.editor.editCondition(modelData.index)
            }
        }
    }
}
