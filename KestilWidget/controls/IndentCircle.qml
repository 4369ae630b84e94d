import QtQuick
import Kestil.Shell
import Kestil.Controls

// A circle pressed into the surface with the icon (24 high) at its centre and 8 of space at its
// left and right.
Item {
    id: indent
    property string icon
    property var iconColor
    property real iconSize: 24
    property real diameter: 35

    implicitWidth: diameter + 16
    implicitHeight: diameter

    IndentCircleShape {
        x: 8
        width: indent.diameter
        height: indent.diameter
    }
    KestilIcon {
        anchors.centerIn: parent
        asset: indent.icon
        color: indent.iconColor
        iconHeight: indent.iconSize
    }
}
