pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Home

// Adds a point to the room being edited, or changes its thresholds: the point, its kind and
// unit, and the red and yellow thresholds; "done" (shown once a point is chosen) writes them.
EditIaqValuePageModel {
    id: page
    readonly property real cardWidth: 0.9 * (page.width > 0 ? page.width : 400)

    // A threshold: the circle of its colour, its word and its input; Enter is "done".
    component ThresholdRow: Row {
        id: thresholdRow
        property alias title: item.title
        property alias circleColor: circle.color
        property alias inputName: input.objectName
        property alias providerKey: input.providerKey
        width: page.cardWidth
        leftPadding: 10
        Rectangle {
            id: circle
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            radius: 10
        }
        OperatableListItem {
            id: item
            width: thresholdRow.width - circle.width - thresholdRow.leftPadding
            ValueInput {
                id: input
                keyboardType: "number"
                boxWidth: 60
            }
            Connections {
                target: input.input
                function onAccepted() {
                    page.done()
                }
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    PageTitleBar {
        id: titleBar
        title: page.title
        showSave: page.chosenId !== ""
        saveWord: "done"
        onBackClicked: page.back()
        onSaveClicked: page.done()
    }
    Flickable {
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
            SelectionButton {
                objectName: "pointSelection"
                visible: page.adding
                anchors.horizontalCenter: parent.horizontalCenter
                faceWidth: page.cardWidth
                providerKey: page.adding ? "devicesel" : ""
                items: page.candidateItems
                title: "select_device"
            }
            PartsFrame {
                visible: !page.adding
                anchors.horizontalCenter: parent.horizontalCenter
                ListItem {
                    objectName: "pointRow"
                    width: page.cardWidth
                    text: page.chosenName
                    icon: page.chosenIcon
                }
            }
            PartsFrame {
                anchors.horizontalCenter: parent.horizontalCenter
                ListItem {
                    objectName: "kindRow"
                    width: page.cardWidth
                    title: "type"
                    value: Ksys.word(page.kind, Ksys.wordRevision)
                }
            }
            ListItem {
                objectName: "unitRow"
                anchors.horizontalCenter: parent.horizontalCenter
                width: page.cardWidth
                title: "threshold"
                value: Ksys.word(page.unitKey, Ksys.wordRevision)
            }
            PartsFrame {
                anchors.horizontalCenter: parent.horizontalCenter
                ThresholdRow {
                    title: page.rangeForm ? "upper" : "warning"
                    circleColor: page.rangeForm ? KestilColors.yellow : KestilColors.alert
                    inputName: "redInput"
                    providerKey: "redinput"
                }
                ThresholdRow {
                    title: page.rangeForm ? "lower" : "caution"
                    circleColor: KestilColors.yellow
                    inputName: "yellowInput"
                    providerKey: "yellowinput"
                }
            }
        }
    }
}
