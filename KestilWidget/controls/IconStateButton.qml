import QtQuick
import Kestil.Shell

// One cell of ToggleIconTabs: a 47 x 47 box, tinted and bordered while selected, with the icon
// (`asset` in `iconColor`, or a view given as the child) in a 32 x 32 box at its centre.
Item {
    id: cell
    property string asset
    property var iconColor
    property bool selected: false
    property color fillColor: "#2526C4FF"
    property color borderColor: KestilColors.active
    default property alias content: iconBox.data
    signal clicked

    implicitWidth: 47
    implicitHeight: 47

    Rectangle {
        anchors.fill: parent
        radius: 5
        color: cell.selected ? cell.fillColor : "transparent"
        border.width: cell.selected ? 1 : 0
        border.color: cell.borderColor
    }
    Item {
        id: iconBox
        anchors.centerIn: parent
        width: 32
        height: 32

        KestilIcon {
            anchors.centerIn: parent
            visible: cell.asset !== ""
            asset: cell.asset
            color: cell.iconColor
            iconWidth: 32
            iconHeight: 32
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: cell.clicked()
    }
    FocusFrame {
        onActivated: cell.clicked()
    }
}
