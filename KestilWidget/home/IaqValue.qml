import QtQuick
import Kestil.Shell

// A value with its unit on one baseline: the value large in fontBlack, the unit in fontGray.
Row {
    id: value
    property string valueText
    property string unitText
    spacing: 2

    Text {
        id: number
        objectName: "valueText"
        text: value.valueText
        textFormat: Text.PlainText
        font: KestilStyle.largeValue
        color: KestilColors.fontBlack
    }
    Text {
        objectName: "unitText"
        anchors.baseline: number.baseline
        text: value.unitText
        textFormat: Text.PlainText
        font: KestilStyle.unit
        color: KestilColors.fontGray
    }
}
