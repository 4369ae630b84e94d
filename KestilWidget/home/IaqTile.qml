import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Home

// The dashboard card of one air-quality room: the header (dot, name, chevron) opens the room
// page; below it the value boxes flow and wrap in the room's order.
IaqTileModel {
    id: tile
    implicitWidth: frame.implicitWidth
    implicitHeight: frame.implicitHeight

    PartsFrame {
        id: frame
        width: tile.width
        height: tile.height
        Item {
            objectName: "tileHeader"
            width: frame.cardWidth
            height: 36
            Row {
                anchors.left: parent.left
                anchors.leftMargin: 10
                anchors.right: chevron.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Rectangle {
                    objectName: "dot"
                    width: 18
                    height: 18
                    radius: 9
                    anchors.verticalCenter: parent.verticalCenter
                    color: KestilColors[tile.dotColour]
                }
                Text {
                    width: parent.width - 26
                    anchors.verticalCenter: parent.verticalCenter
                    text: tile.roomName
                    textFormat: Text.PlainText
                    font: KestilStyle.tileTitle
                    color: KestilColors.fontBlack
                    elide: Text.ElideRight
                }
            }
            KestilIcon {
                id: chevron
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                asset: "assets/icons/chevron_right.svg"
                color: KestilColors.fontGray
                iconHeight: 20
            }
            MouseArea {
                anchors.fill: parent
                onClicked: tile._pushToIaqPage()
            }
            // The ring is drawn around this, just inside the header: the carousel clips at
            // the header's edges.
            Item {
                id: ringBox
                anchors.fill: parent
                anchors.margins: 3
            }
            FocusFrame {
                target: ringBox
                onActivated: tile._pushToIaqPage()
            }
        }
        Flickable {
            width: frame.cardWidth
            height: Math.max(0, tile.height - 36 - 10)
            contentHeight: flow.implicitHeight
            clip: true
            Flow {
                id: flow
                width: parent.width
                Repeater {
                    model: tile.boxes
                    delegate: IaqInfo {
                        required property var modelData
                        required property int index
                        objectName: "box_" + index
                        colour: KestilColors[modelData.colour]
                        kindKey: modelData.kindKey
                        unitKey: modelData.unitKey
                        valueText: modelData.text
                    }
                }
            }
        }
    }
}
