import QtQuick
import Kestil.Shell
import Kestil.Controls

// A card row of the schedule, interlock and changeover lists: the name (plain text, shown as
// given) and a switch on the row's own bool provider, which starts at `initialValue`. A tap on
// the row emits `clicked`; every change of the switch emits `switched` with the new value, never
// the start value. `putBack` moves the switch without emitting `switched` (a change the
// controller refused).
Item {
    id: row
    property string name
    property bool initialValue: false
    property real margin: 0
    property real frameWidth: 0 // 0: 0.9 of the window's width
    readonly property alias switchProvider: own
    signal clicked
    signal switched(bool value)

    implicitWidth: card.implicitWidth
    implicitHeight: card.implicitHeight

    OwnBoolProvider {
        id: own
    }
    Connections {
        id: watch
        target: own
        enabled: false
        function onValueChanged() { row.switched(own.value) }
    }
    Component.onCompleted: {
        own.value = row.initialValue
        watch.enabled = true
    }
    function putBack(value) {
        watch.enabled = false
        own.value = value
        watch.enabled = true
    }

    PartsFrame {
        id: card
        margin: row.margin
        frameWidth: row.frameWidth

        Item {
            width: parent.width
            height: Math.max(nameText.implicitHeight, toggle.height) + 16

            Rectangle {
                anchors.fill: parent
                radius: 5
                color: Qt.rgba(0, 0, 0, 0.05)
                visible: tap.pressed
            }
            MouseArea {
                id: tap
                anchors.fill: parent
                onClicked: row.clicked()
            }
            FocusFrame {
                onActivated: row.clicked()
            }
            Text {
                id: nameText
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.right: toggle.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: row.name
                textFormat: Text.PlainText
                font: KestilStyle.std
                color: KestilColors.fontBlack
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            StdSwitch {
                id: toggle
                objectName: "switch"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                provider: own
            }
        }
    }
}
