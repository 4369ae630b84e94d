import QtQuick
import Kestil.Shell
import Kestil.Controls

// One legend entry: a card 300 wide with the series' dot and name; a long name scrolls
// sideways. Tap, Space or Enter emits `tapped`.
Item {
    id: entry
    property color color
    property string name
    signal tapped

    implicitWidth: frame.implicitWidth
    implicitHeight: frame.implicitHeight

    PartsFrame {
        id: frame
        frameWidth: 300
        margin: 2

        Item {
            width: parent.width
            height: Math.max(18, label.implicitHeight) + 16

            Rectangle {
                id: dot
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                radius: 9
                color: entry.color
            }
            Flickable {
                id: scroller
                objectName: "legendName"
                x: dot.x + dot.width + 8
                width: parent.width - x - 10
                height: parent.height
                contentWidth: label.implicitWidth
                contentHeight: height
                flickableDirection: Flickable.HorizontalFlick
                interactive: contentWidth > width
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                Text {
                    id: label
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.name
                    textFormat: Text.PlainText
                    font: KestilStyle.std
                    color: KestilColors.fontBlack
                    maximumLineCount: 1
                }
            }
        }
    }
    // The ink of a tap.
    Rectangle {
        x: frame.face.x
        y: frame.face.y
        width: frame.face.width
        height: frame.face.height
        radius: frame.face.radius
        color: KestilColors.fontBlack
        opacity: tap.pressed ? 0.08 : 0
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }
    TapHandler {
        id: tap
        onTapped: entry.tapped()
    }
    FocusFrame {
        target: frame.face
        onActivated: entry.tapped()
    }
}
