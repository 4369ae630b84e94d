import QtQuick
import Kestil.Shell
import Kestil.Operation

// What both set-point dials draw in their 200 x 230 area: the ring in the top square with the
// figures inside, the room temperature under them, the range ends beside the ring's foot and the
// "-" and "+" half-pills under it. Without a mode colour the area stays empty.
SetpointDialItem {
    id: dial

    implicitWidth: 200
    implicitHeight: 230

    // A half of the pill under the ring: rounded on its outer side only.
    component HalfPill: Item {
        id: pill
        property bool leftHalf: true
        property string sign
        signal pressed
        width: 60
        height: 45

        Rectangle {
            id: face
            anchors.fill: parent
            radius: 25
            color: KestilColors.background
        }
        Rectangle {
            x: pill.leftHalf ? parent.width / 2 : 0
            width: parent.width / 2
            height: parent.height
            color: KestilColors.background
        }
        Text {
            anchors.centerIn: parent
            text: pill.sign
            textFormat: Text.PlainText
            font: KestilStyle.sized(30, 400, Ksys.wordRevision)
            color: KestilColors.hint
        }
        MouseArea {
            anchors.fill: parent
            onClicked: pill.pressed()
        }
        FocusFrame {
            target: face
            onActivated: pill.pressed()
        }
    }

    Item {
        id: body
        anchors.fill: parent
        visible: dial.active

        SetpointRing {
            objectName: "dialRing"
            width: 200
            height: 200
            fraction: dial.fraction
            color: dial.modeColor
        }
        Row {
            id: figuresRow
            x: 100 + 5 - width / 2
            y: 100 - 8 - height / 2
            Text {
                id: big
                objectName: "dialFigures"
                text: dial.figures
                textFormat: Text.PlainText
                font: KestilStyle.sized(65, 400, Ksys.wordRevision)
                color: KestilColors.fontBlack
            }
            Text {
                objectName: "dialDecimal"
                visible: text !== ""
                anchors.baseline: big.baseline
                text: dial.decimal
                textFormat: Text.PlainText
                font: KestilStyle.sized(32, 400, Ksys.wordRevision)
                color: KestilColors.fontBlack
            }
            Text {
                objectName: "dialUnit"
                anchors.baseline: big.baseline
                anchors.baselineOffset: -24
                text: dial.unit
                textFormat: Text.PlainText
                font: KestilStyle.sized(30, 400, Ksys.wordRevision)
                color: KestilColors.fontBlack
            }
        }
        Row {
            x: 100 - width / 2
            y: 100 + 40 - height / 2
            visible: dial.roomShown
            spacing: 2
            KestilIcon {
                anchors.verticalCenter: parent.verticalCenter
                asset: "assets/icons/thermometer.svg"
                color: KestilColors.hint
                iconWidth: 16
                iconHeight: 16
            }
            Text {
                objectName: "dialRoom"
                text: dial.roomText
                textFormat: Text.PlainText
                font: KestilStyle.sized(16, 400, Ksys.wordRevision)
                color: KestilColors.hint
            }
        }
        Text {
            objectName: "dialMinimum"
            x: 100 - 85 - width / 2
            y: 100 + 90 - height / 2
            text: dial.minimumText
            textFormat: Text.PlainText
            font: KestilStyle.sized(12, 400, Ksys.wordRevision)
            color: KestilColors.hint
        }
        Text {
            objectName: "dialMaximum"
            x: 100 + 85 - width / 2
            y: 100 + 90 - height / 2
            text: dial.maximumText
            textFormat: Text.PlainText
            font: KestilStyle.sized(12, 400, Ksys.wordRevision)
            color: KestilColors.hint
        }
        KestilShadow {
            anchors.fill: buttons
            anchors.margins: -padding
            radius: 22.5
            offsetX: 2
            offsetY: 2
            blur: 5
        }
        KestilShadow {
            anchors.fill: buttons
            anchors.margins: -padding
            radius: 22.5
            offsetX: -2
            offsetY: -2
            blur: 3
            color: "white"
        }
        Row {
            id: buttons
            x: 100 - width / 2
            y: 185
            HalfPill {
                objectName: "dialMinus"
                leftHalf: true
                sign: "-"
                onPressed: dial.minus()
            }
            HalfPill {
                objectName: "dialPlus"
                leftHalf: false
                sign: "+"
                onPressed: dial.plus()
            }
        }
    }
}
