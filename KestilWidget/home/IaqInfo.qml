import QtQuick
import Kestil.Shell

// One value box of a room tile (105 x 52): a thin bar in the box colour, the kind's word, and the
// value with the unit's word.
Item {
    id: info
    property color colour: KestilColors.green
    property string unitKey
    property string kindKey
    property string valueText

    width: 105
    height: 52

    Row {
        anchors.centerIn: parent
        spacing: 6
        Rectangle {
            objectName: "bar"
            width: 3
            height: 40
            radius: 1.5
            anchors.verticalCenter: parent.verticalCenter
            color: info.colour
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            Text {
                objectName: "label"
                width: 90
                text: Ksys.word(info.kindKey, Ksys.wordRevision)
                textFormat: Text.PlainText
                font: KestilStyle.value
                color: KestilColors.fontGray
                elide: Text.ElideRight
            }
            IaqValue {
                valueText: info.valueText
                unitText: Ksys.word(info.unitKey, Ksys.wordRevision)
            }
        }
    }
}
