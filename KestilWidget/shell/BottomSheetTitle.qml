import QtQuick
import Kestil.Shell

// The first row of a bottom sheet: its title (the word of `title`, or `text` drawn as held) and
// the close button, which closes the sheet (given as `sheet`) with no result.
Item {
    id: header
    property string title
    property string text
    property var sheet

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight + 16

    ListItemButton {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        title: header.title
        text: header.text

        Item {
            width: 30
            height: 30

            KestilShadow {
                anchors.fill: parent
                anchors.margins: -padding
                radius: 15
                offsetX: 3
                offsetY: 3
                blur: 3
                spread: 1
            }
            KestilShadow {
                anchors.fill: parent
                anchors.margins: -padding
                radius: 15
                offsetX: -2
                offsetY: -2
                blur: 0
                color: "white"
            }
            Rectangle {
                anchors.fill: parent
                radius: 15
                color: KestilColors.background
            }
            StdIconButton {
                objectName: "sheetClose"
                anchors.fill: parent
                circle: true
                size: 30
                padding: 7
                asset: "assets/icons/cross.svg"
                iconColor: KestilColors.fontBlack
                onClicked: if (header.sheet) header.sheet.finish(null)
            }
        }
    }
}
