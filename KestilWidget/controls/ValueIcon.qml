import QtQuick
import Kestil.Shell

// A small status badge. Without a value: a circle around the icon (12 high), or an empty rounded
// box when there is no icon either. With a value: a rounded box holding the icon, the value and
// the unit's word, in the foreground colour. Without a foreground (`tinted` false) the icon keeps
// its own colours and the text takes its style's colour.
Item {
    id: badge
    property string icon
    property string value
    property string unit
    property color backgroundColor: KestilColors.disable
    property color foregroundColor: KestilColors.fontBlack
    property bool tinted: true
    property real margin: 0
    readonly property bool hasValue: value !== ""

    implicitWidth: box.width + 2 * margin
    implicitHeight: box.height + 2 * margin

    Rectangle {
        id: box
        x: badge.margin
        y: badge.margin
        width: badge.hasValue ? content.implicitWidth + 8 : (badge.icon !== "" ? 18 : 8)
        height: badge.hasValue ? content.implicitHeight + 2 : (badge.icon !== "" ? 18 : 2)
        radius: badge.hasValue || badge.icon === "" ? 8 : width / 2
        color: badge.backgroundColor

        KestilIcon {
            visible: !badge.hasValue && badge.icon !== ""
            anchors.centerIn: parent
            asset: badge.hasValue ? "" : badge.icon
            color: badge.tinted ? badge.foregroundColor : undefined
            iconHeight: 12
            iconWidth: 12
        }
        Row {
            id: content
            visible: badge.hasValue
            anchors.centerIn: parent

            KestilIcon {
                visible: badge.icon !== ""
                anchors.verticalCenter: parent.verticalCenter
                asset: badge.hasValue ? badge.icon : ""
                color: badge.tinted ? badge.foregroundColor : undefined
                iconHeight: 12
            }
            Text {
                objectName: "valueText"
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 2
                text: badge.value + (badge.unit === "" ? "" : Ksys.word(badge.unit, Ksys.wordRevision))
                textFormat: Text.PlainText
                font: KestilStyle.value
                color: badge.tinted ? badge.foregroundColor : KestilColors.fontBlack
            }
        }
    }
}
