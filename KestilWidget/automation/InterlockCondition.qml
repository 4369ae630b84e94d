import QtQuick
import Kestil.Shell
import Kestil.Controls

// The operator and the compared value of an interlock condition side by side: a card holding
// one row, the left control at its start and the right one at its end (an Item's `left` and
// `right` are its anchor lines, hence the longer names).
PartsFrame {
    id: frame
    property Component leftControl: null
    property Component rightControl: null

    Item {
        width: frame.cardWidth
        height: Math.max(leftSlot.height, rightSlot.height) + 20
        ComponentSlot {
            id: leftSlot
            objectName: "left"
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: frame.leftControl
        }
        ComponentSlot {
            id: rightSlot
            objectName: "right"
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: frame.rightControl
        }
    }
}
