import QtQuick
import Kestil.Shell
import Kestil.Controls

// The operator and the compared value of an interlock condition side by side: a card holding
// one row, `left` at its start and `right` at its end.
PartsFrame {
    id: frame
    property Component left: null
    property Component right: null

    Item {
        width: frame.cardWidth
        height: Math.max(leftSlot.height, rightSlot.height) + 20
        Loader {
            id: leftSlot
            objectName: "left"
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: frame.left
        }
        Loader {
            id: rightSlot
            objectName: "right"
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: frame.right
        }
    }
}
