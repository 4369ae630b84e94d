pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kestil.Shell
import Kestil.Reports

// The table area of the operation-time and error reports: the spinner while a request runs,
// the failure word, the empty state when only the header would show, else the header row on
// the disable colour over the data rows, which scroll. Inner lines in the background colour.
Item {
    id: area
    required property ReportTableScreen report
    // The header words, one per column.
    property var headers: []
    // Per column: Text.AlignLeft, Text.AlignHCenter or Text.AlignRight.
    property var alignments: []
    readonly property real columnWidth: (width - 20 - (headers.length - 1)) / Math.max(1, headers.length)

    FontMetrics {
        id: metrics
        font: KestilStyle.message
    }
    BusyIndicator {
        objectName: "spinner"
        anchors.centerIn: parent
        running: area.report.tableState === "loading"
        visible: running
    }
    Text {
        objectName: "timeout"
        anchors.centerIn: parent
        visible: area.report.tableState === "error"
        width: Math.min(implicitWidth, area.width - 20)
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        text: Ksys.word(area.report.failureWord, Ksys.wordRevision)
        textFormat: Text.PlainText
        font: KestilStyle.sized(24, 400, Ksys.wordRevision)
        color: KestilColors.fontBlack
    }
    EmptyScreen {
        objectName: "emptyState"
        anchors.centerIn: parent
        visible: area.report.tableState === "empty"
        icon: "assets/icons/no_data.svg"
        title: "no_data_found"
    }
    Flickable {
        objectName: "table"
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.topMargin: 5
        anchors.bottomMargin: 5
        visible: area.report.tableState === "data"
        contentHeight: table.height
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: table
            width: parent.width
            spacing: 1
            Rectangle {
                width: table.width
                height: headerRow.height
                color: KestilColors.disable
                Row {
                    id: headerRow
                    spacing: 1
                    Repeater {
                        model: area.headers
                        Rectangle {
                            id: headerCell
                            required property string modelData
                            width: area.columnWidth
                            height: headerText.implicitHeight + 12
                            color: KestilColors.disable
                            Text {
                                id: headerText
                                anchors.centerIn: parent
                                width: parent.width - 8
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.Wrap
                                text: Ksys.word(headerCell.modelData, Ksys.wordRevision)
                                textFormat: Text.PlainText
                                font: KestilStyle.header
                                color: KestilColors.fontBlack
                            }
                        }
                    }
                }
            }
            Repeater {
                objectName: "rows"
                model: area.report.rows
                Row {
                    id: dataRow
                    required property var cells
                    required property bool shaded
                    spacing: 1
                    Repeater {
                        model: dataRow.cells
                        Rectangle {
                            id: cell
                            required property string modelData
                            required property int index
                            width: area.columnWidth
                            height: Math.max(cellText.implicitHeight + 12,
                                             rowHeight.height)
                            color: dataRow.shaded ? KestilColors.background : KestilColors.white
                            Text {
                                id: cellText
                                anchors.verticalCenter: parent.verticalCenter
                                x: 6
                                width: parent.width - 12
                                horizontalAlignment: area.alignments[cell.index] ?? Text.AlignLeft
                                wrapMode: Text.Wrap
                                textFormat: Text.PlainText
                                text: cell.modelData
                                font: KestilStyle.message
                                color: KestilColors.fontBlack
                            }
                        }
                    }
                    // Every cell of a row as tall as its tallest.
                    Item {
                        id: rowHeight
                        width: 0
                        height: {
                            let most = 0
                            for (const text of dataRow.cells)
                                most = Math.max(most, text.split("\n").length)
                            return most * metrics.height + 12
                        }
                    }
                }
            }
        }
    }
}
