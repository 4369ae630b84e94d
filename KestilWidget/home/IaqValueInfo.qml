import QtQuick
import QtQuick.Controls
import Kestil.Shell
import Kestil.Controls
import Kestil.Charts
import Kestil.Home

// A row of the room page: dot, label and name, value; a tap (or Enter) expands it and loads
// today's chart of the point, 250 high.
IaqValueInfoModel {
    id: row
    implicitHeight: frame.implicitHeight

    function toggle() {
        row.expanded = !row.expanded
        if (row.expanded)
            row.expand()
    }

    PartsFrame {
        id: frame
        width: row.width
        Item {
            objectName: "rowHeader"
            width: frame.cardWidth
            height: 56
            Rectangle {
                id: dot
                objectName: "dot"
                anchors.left: parent.left
                anchors.leftMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                radius: 9
                color: KestilColors[row.dotColour]
            }
            Column {
                anchors.left: dot.right
                anchors.leftMargin: 10
                anchors.right: value.left
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    width: parent.width
                    text: Ksys.word(row.label, Ksys.wordRevision)
                    textFormat: Text.PlainText
                    font: KestilStyle.tileTitle
                    color: KestilColors.fontBlack
                    elide: Text.ElideRight
                }
                Text {
                    width: parent.width
                    text: row.pointName
                    textFormat: Text.PlainText
                    font: KestilStyle.message
                    color: KestilColors.fontGray
                    elide: Text.ElideRight
                }
            }
            IaqValue {
                id: value
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                valueText: row.valueText
                unitText: row.valueText === "" ? "" : Ksys.word(row.unitKey, Ksys.wordRevision)
            }
            MouseArea {
                anchors.fill: parent
                onClicked: row.toggle()
            }
            FocusFrame {
                onActivated: row.toggle()
            }
        }
        Item {
            objectName: "chartArea"
            visible: row.expanded
            width: frame.cardWidth
            height: visible ? 250 : 0
            BusyIndicator {
                objectName: "spinner"
                anchors.centerIn: parent
                visible: row.loading
                running: visible
            }
            Text {
                objectName: "failure"
                anchors.centerIn: parent
                visible: !row.loading && row.failureWord !== ""
                width: Math.min(implicitWidth, parent.width - 20)
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                text: Ksys.word(row.failureWord, Ksys.wordRevision)
                textFormat: Text.PlainText
                font: KestilStyle.message
                color: KestilColors.fontBlack
            }
            ChartLine {
                id: chart
                objectName: "chart"
                visible: !row.loading && row.failureWord === ""
                anchors.fill: parent
                series: row.series
                hours: row.hours
                size: Qt.size(Window.width, 0.52 * Window.height)
                start: row.chartStart
                isIaq: true
                chartId: row.pointId
                upperLimit: row.upperLine
                lowerLimit: row.lowerLine
                thresholdColor: row.thresholdColor
                // Left and Right move its read-out: the ring shows while it has the keys.
                FocusFrame {
                    keyboard: false
                    focusHolder: chart
                }
            }
        }
    }
}
