import QtQuick
import QtQuick.Controls as QQC
import Kestil.Shell
import Kestil.Charts
import Kestil.Gallery

// The gallery's chart tab: line charts over realistic samples, each named by what it shows. The
// air-quality charts hand the read-out to each other when tapped; the six-hour chart starts
// with a touch on it, so its read-out shows at once. Below them the bar charts of the energy and
// water reports: the bar charts share one touch, preset at 19:00 of the day's meters, which lies
// past the end of the smaller charts and so shows on the day's chart alone.
Item {
    id: page
    readonly property alias samples: samples
    readonly property alias content: content
    // The item to show at the top when the tab opens.
    property string section: ""
    onSectionChanged: if (section !== "") scrollTo(section)

    // Scrolls the item `name` to the top of the view.
    function scrollTo(name) {
        flow.forceLayout()
        for (let i = 0; i < flow.children.length; ++i) {
            const item = flow.children[i]
            if (item.objectName === name) {
                content.contentItem.contentY = item.y
                return true
            }
        }
        return false
    }

    ChartSamples {
        id: samples
    }

    component Cell: Column {
        id: cell
        property string title
        width: 615
        spacing: 4

        Text {
            text: cell.title
            textFormat: Text.PlainText
            font: KestilStyle.header
            color: KestilColors.fontGray
        }
    }

    QQC.ScrollView {
        id: content
        anchors.fill: parent
        contentWidth: availableWidth
        clip: true

        Flow {
            id: flow
            width: content.availableWidth
            padding: 10
            spacing: 12

            Cell {
                title: "24 hours: three rooms, the office with gaps"
                ChartLegendList {
                    width: parent.width
                    series: samples.day
                }
                ChartLine {
                    objectName: "chartDay"
                    series: samples.day
                    hours: 24
                    size: Qt.size(parent.width, 240)
                    FocusFrame {
                        keyboard: false
                        focusHolder: parent
                    }
                    start: samples.midnight
                    leftLabel: "°C"
                }
            }
            Cell {
                title: "7 days: humidity"
                ChartLegendList {
                    width: parent.width
                    series: samples.week
                }
                ChartLine {
                    series: samples.week
                    hours: 168
                    size: Qt.size(parent.width, 240)
                    FocusFrame {
                        keyboard: false
                        focusHolder: parent
                    }
                    start: samples.midnight
                    leftLabel: "%"
                }
            }
            Cell {
                title: "12 hours: CO2 on the right axis"
                ChartLegendList {
                    width: parent.width
                    series: samples.flagged
                }
                ChartLine {
                    series: samples.flagged
                    hours: 12
                    size: Qt.size(parent.width, 240)
                    FocusFrame {
                        keyboard: false
                        focusHolder: parent
                    }
                    start: samples.eight
                    leftLabel: "°C"
                }
            }
            Cell {
                title: "Air quality, 2 hours: CO2 (red line 1000, yellow 800)"
                ChartLine {
                    objectName: "chartCo2"
                    series: samples.co2
                    hours: 2
                    size: Qt.size(parent.width, 250)
                    FocusFrame {
                        keyboard: false
                        focusHolder: parent
                    }
                    start: samples.afternoon
                    chartId: "co2"
                    isIaq: true
                    upperLimit: 1000
                    lowerLimit: 800
                    thresholdColor: true
                    leftLabel: "ppm"
                }
            }
            Cell {
                title: "Air quality, 10 hours: PM2.5 (yellow lines 35 and 15)"
                ChartLine {
                    objectName: "chartPm25"
                    series: samples.pm25
                    hours: 10
                    size: Qt.size(parent.width, 250)
                    FocusFrame {
                        keyboard: false
                        focusHolder: parent
                    }
                    start: samples.eight
                    chartId: "pm25"
                    isIaq: true
                    upperLimit: 35
                    lowerLimit: 15
                    thresholdColor: false
                    leftLabel: "µg/m³"
                }
            }
            Cell {
                title: "6 hours, touched at 10:40"
                ChartLegendList {
                    width: parent.width
                    series: samples.morning
                }
                ChartLine {
                    id: touched
                    objectName: "chartTouched"
                    series: samples.morning
                    hours: 6
                    size: Qt.size(parent.width, 240)
                    FocusFrame {
                        keyboard: false
                        focusHolder: parent
                    }
                    start: samples.nine
                    chartId: "touched"
                    leftLabel: "°C"
                }
            }
            Cell {
                title: "No series"
                ChartLine {
                    series: samples.empty
                    hours: 24
                    size: Qt.size(parent.width, 240)
                    FocusFrame {
                        keyboard: false
                        focusHolder: parent
                    }
                    start: samples.midnight
                    leftLabel: "°C"
                }
            }

            Text {
                objectName: "barCharts"
                width: flow.width - 2 * flow.padding
                topPadding: 16
                text: "Bar charts"
                textFormat: Text.PlainText
                font: KestilStyle.title
                color: KestilColors.fontBlack
            }
            Cell {
                title: "24 hours: three meters and their running total, touched at 19:00"
                width: 2 * 615 + flow.spacing
                ChartLegendList {
                    width: parent.width
                    series: samples.meters
                }
                ChartBar {
                    id: meters
                    objectName: "chartMeters"
                    series: samples.meters
                    unit: "kWh"
                    rightLabel: "Total [kWh]"
                    size: Qt.size(parent.width, 300)
                    FocusFrame {
                        keyboard: false
                        focusHolder: parent
                    }
                }
            }
            Cell {
                title: "A year in its first month: one column"
                ChartLegendList {
                    width: parent.width
                    series: samples.oneMonth
                }
                ChartBar {
                    objectName: "chartOneMonth"
                    series: samples.oneMonth
                    unit: "kWh"
                    rightLabel: "Total [kWh]"
                    size: Qt.size(parent.width, 300)
                    FocusFrame {
                        keyboard: false
                        focusHolder: parent
                    }
                }
            }
            Cell {
                title: "Two weeks: solar feed-in below zero"
                ChartLegendList {
                    width: parent.width
                    series: samples.feedBack
                }
                ChartBar {
                    objectName: "chartFeedBack"
                    series: samples.feedBack
                    unit: "kWh"
                    rightLabel: "Total [kWh]"
                    size: Qt.size(parent.width, 280)
                    FocusFrame {
                        keyboard: false
                        focusHolder: parent
                    }
                }
            }
            Cell {
                title: "A month of water, narrow: odd days unlabelled"
                ChartLegendList {
                    width: parent.width
                    series: samples.water
                }
                ChartBar {
                    objectName: "chartWater"
                    series: samples.water
                    unit: "m³"
                    rightLabel: "Total [m³]"
                    size: Qt.size(parent.width, 280)
                    FocusFrame {
                        keyboard: false
                        focusHolder: parent
                    }
                }
            }
        }
    }

    // A touch in the middle of slot 20 (10:40) of the six-hour chart's 72 slots.
    Component.onCompleted: {
        const slot = (touched.width - 88) / 72
        samples.presetTouch("touched", Qt.point(40 + slot * 20.5, touched.height / 2))
        // The middle of column 19 of the day's meters (wide margins: the plot from 54 to
        // width - 72, 24 columns with gaps of 8).
        const column = (meters.width - 126 - 8 * 24) / 24
        samples.presetBarTouch(Qt.point(54 + 19 * (column + 8) + column / 2, meters.height / 2))
    }
}
