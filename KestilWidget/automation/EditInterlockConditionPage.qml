pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Operation
import Kestil.Automation

// Adds, changes or deletes one condition of an interlock program: the point, the kind of
// condition it offers, the operator and the compared value.
EditInterlockConditionPageModel {
    id: page
    readonly property real cardWidth: 0.9 * (page.width > 0 ? page.width : 400)

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    PageTitleBar {
        id: titleBar
        title: page.title
        showSave: page.kind !== ""
        saveWord: "done"
        onBackClicked: page.back()
        onSaveClicked: page.done()
    }
    Component {
        id: operatorToggle
        ToggleOnOff {
            objectName: "operatorToggle"
            providerKey: "cond_selection"
            trueLabel: page.firstOperator
            falseLabel: page.secondOperator
            toggleWidth: 100
        }
    }
    Component {
        id: compareValue
        Row {
            spacing: 6
            ValueInput {
                objectName: "valueInput"
                anchors.verticalCenter: parent.verticalCenter
                providerKey: "value_provider"
                boxWidth: 80
                keyboardType: "number"
            }
            Text {
                objectName: "unit"
                anchors.verticalCenter: parent.verticalCenter
                text: page.unitWord === "" ? "" : Ksys.word(page.unitWord, Ksys.wordRevision)
                textFormat: Text.PlainText
                font: KestilStyle.std
                color: KestilColors.fontBlack
            }
        }
    }
    Component {
        id: selectionValue
        InputSelector {
            objectName: "selectionValue"
            providerKey: "value_provider"
            items: page.selectionLabels
            boxWidth: 100
        }
    }
    Component {
        id: stateValue
        ToggleOnOff {
            objectName: "stateToggle"
            providerKey: "stat_selection"
            trueLabel: page.trueLabel
            falseLabel: page.falseLabel
            toggleWidth: 150
        }
    }
    Component {
        id: modeValue
        OperationButton {
            objectName: "modeButton"
            visible: page.modeIcons.length > 0
            providerKey: "value_provider"
            icons: page.modeIcons
        }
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
            SelectionButton {
                objectName: "pointSelection"
                anchors.horizontalCenter: parent.horizontalCenter
                faceWidth: page.cardWidth
                providerKey: "dev_provider_cond"
                items: page.pointItems
                title: "select_device"
                enable: !page.editing
            }
            SelectionButton {
                objectName: "kindSelection"
                anchors.horizontalCenter: parent.horizontalCenter
                faceWidth: page.cardWidth
                providerKey: "type_provider"
                items: page.kindItems
                title: "choose_cmd_type"
                enable: !page.editing
            }
            InterlockCondition {
                objectName: "conditionRow"
                visible: page.valueControl !== ""
                anchors.horizontalCenter: parent.horizontalCenter
                leftControl: page.valueControl === "" ? null : operatorToggle
                rightControl: page.valueControl === "compare" ? compareValue
                     : page.valueControl === "selection" ? selectionValue
                     : page.valueControl === "state" ? stateValue
                     : page.valueControl === "mode" ? modeValue : null
            }
            DeleteButton {
                objectName: "deleteButton"
                visible: page.editing
                anchors.horizontalCenter: parent.horizontalCenter
                margin: 30
                onClicked: page.remove()
            }
        }
    }
}
