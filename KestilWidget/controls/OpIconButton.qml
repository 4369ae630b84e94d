import QtQuick
import Kestil.Shell

// The raised square icon tile of the operation panels: `asset` (or any child view) inside the
// inner spacing; a tap emits `clicked` with a splash in the inactive colour.
Item {
    id: op
    property string asset
    property var iconColor
    property real iconSize: 24
    property real margin: 0
    property real padding: 8
    default property alias content: slot.data
    signal clicked

    implicitWidth: tile.width + 2 * margin
    implicitHeight: tile.height + 2 * margin

    KestilShadow {
        anchors.fill: tile
        anchors.margins: -padding
        radius: 5
        offsetX: 2
        offsetY: 2
        blur: 3
    }
    KestilShadow {
        anchors.fill: tile
        anchors.margins: -padding
        radius: 5
        offsetX: -2
        offsetY: -2
        blur: 3
        color: "white"
    }
    Rectangle {
        id: tile
        x: op.margin
        y: op.margin
        width: Math.max(icon.width, slot.childrenRect.width) + 2 * op.padding
        height: Math.max(icon.height, slot.childrenRect.height) + 2 * op.padding
        radius: 5
        color: KestilColors.background
        clip: true

        Rectangle {
            anchors.centerIn: parent
            width: Math.max(parent.width, parent.height) * 1.5
            height: width
            radius: width / 2
            color: KestilColors.inactive
            opacity: tap.pressed ? 0.35 : 0
            scale: tap.pressed ? 1 : 0.4
            Behavior on opacity { NumberAnimation { duration: 200 } }
            Behavior on scale { NumberAnimation { duration: 200 } }
        }
        KestilIcon {
            id: icon
            anchors.centerIn: parent
            visible: op.asset !== ""
            asset: op.asset
            color: op.iconColor
            iconWidth: op.asset !== "" ? op.iconSize : 0
            iconHeight: op.asset !== "" ? op.iconSize : 0
        }
        Item {
            id: slot
            anchors.centerIn: parent
            width: childrenRect.width
            height: childrenRect.height
        }
    }
    MouseArea {
        id: tap
        anchors.fill: tile
        onClicked: op.clicked()
    }
    FocusFrame {
        target: tile
        onActivated: op.clicked()
    }
}
