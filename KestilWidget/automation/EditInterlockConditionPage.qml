import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Operation
import Kestil.Automation

// Qt 6.4's qmllint flags every use of this file's ids from inside its components and delegates
// unless the file binds them (pragma ComponentBehavior: Bound), and binding breaks the
// components of this file that are made elsewhere (by the sheet host, a Loader): such uses are
// marked line by line.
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
            trueLabel: page.firstOperator // qmllint disable unqualified
            falseLabel: page.secondOperator // qmllint disable unqualified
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
                text: page.unitWord === "" ? "" : Ksys.word(page.unitWord, Ksys.wordRevision) // qmllint disable unqualified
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
            items: page.selectionLabels // qmllint disable unqualified
            boxWidth: 100
        }
    }
    Component {
        id: stateValue
        ToggleOnOff {
            objectName: "stateToggle"
            providerKey: "stat_selection"
            trueLabel: page.trueLabel // qmllint disable unqualified
            falseLabel: page.falseLabel // qmllint disable unqualified
            toggleWidth: 150
        }
    }
    Component {
        id: modeValue
        OperationButton {
            objectName: "modeButton"
            visible: page.modeIcons.length > 0 // qmllint disable unqualified
            providerKey: "value_provider"
            icons: page.modeIcons // qmllint disable unqualified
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
