pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kestil.Shell
import Kestil.Controls
import Kestil.Charts
import Kestil.Reports

// The trend graph: date and start hour, the period, the category tabs, the point sheet, then
// the legend over the line chart of the newest answer (or the spinner or the empty state).
TrendGraphPageModel {
    id: page

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    Item {
        id: appBar
        width: parent.width
        height: 56
        StdIconButton {
            objectName: "back"
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            size: 30
            asset: "assets/icons/arrow_left.svg"
            iconSize: 20
            iconColor: KestilColors.fontBlack
            onClicked: page.back()
        }
        StdIconButton {
            objectName: "saveButton"
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            size: 56
            asset: "assets/icons/save_data.svg"
            iconSize: 28
            iconColor: KestilColors.fontBlack
            onClicked: page.exportCsv()
        }
        Text {
            objectName: "title"
            anchors.centerIn: parent
            text: Ksys.word(page.title, Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.title
            color: KestilColors.fontBlack
        }
    }
    DateTimeSelection {
        id: dayPicker
        objectName: "dayPicker"
        anchors.top: appBar.bottom
        anchors.topMargin: 5
        anchors.horizontalCenter: parent.horizontalCenter
        providerKey: "dateSelection"
        providerTime: "timeSelection"
    }
    PartsFrame {
        id: periodFrame
        anchors.top: dayPicker.bottom
        anchors.topMargin: 5
        anchors.horizontalCenter: parent.horizontalCenter
        OperatableListItem {
            width: periodFrame.cardWidth
            title: "duration"
            PopupSelector {
                objectName: "period"
                value: String(page.periodHours)
                // A real array: the selector keeps the menu order of arrays only.
                items: Array.from(page.periodItems)
                providerKey: "duration"
            }
        }
    }
    TabSelection {
        id: tabs
        objectName: "tabs"
        anchors.top: periodFrame.bottom
        anchors.topMargin: 5
        anchors.left: parent.left
        anchors.right: parent.right
        providerKey: "selectedTab"
        labels: page.tabLabels
    }
    Text {
        id: selectButton
        objectName: "selectDevices"
        // Room inside its box for the light edge of its focus ring.
        leftPadding: 4
        rightPadding: 4
        anchors.top: tabs.bottom
        anchors.topMargin: 5
        anchors.horizontalCenter: parent.horizontalCenter
        text: Ksys.word("select_devices", Ksys.wordRevision)
        textFormat: Text.PlainText
        font: KestilStyle.title
        color: KestilColors.active
        FocusFrame {
            onActivated: page.selectDevices()
        }
        TapHandler {
            onTapped: page.selectDevices()
        }
    }
    Component {
        id: deviceSheet
        Item {
            id: sheetContent
            property var sheet
            implicitHeight: sheetTitle.height + devices.implicitHeight + 15
            BottomSheetTitle {
                id: sheetTitle
                width: parent.width
                title: "select_devices"
                sheet: sheetContent.sheet
            }
            Flickable {
                anchors.top: sheetTitle.bottom
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 15
                anchors.left: parent.left
                anchors.right: parent.right
                contentHeight: devices.implicitHeight
                clip: true
                MultiSelection {
                    id: devices
                    objectName: "deviceList"
                    width: parent.width
                    providerKey: "selDev"
                    items: page.deviceItems
                }
            }
        }
    }
    Connections {
        target: page
        function onSheetRequested() {
            UiHost.showSafeModalBottomSheet(deviceSheet, { "backgroundColor": KestilColors.background },
                                            function() { page.applySelection() })
        }
    }
    Item {
        id: chartArea
        objectName: "chartArea"
        anchors.top: selectButton.bottom
        anchors.topMargin: 5
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        BusyIndicator {
            objectName: "spinner"
            anchors.centerIn: parent
            running: page.chartState === "loading"
            visible: running
        }
        EmptyScreen {
            objectName: "emptyState"
            visible: page.chartState === "empty"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 100
            icon: "assets/icons/no_data.svg"
            title: "no_data_found"
        }
        // Not read (no answer, refused, or an answer it cannot take) is no "no data": the
        // controller may hold data for the period.
        Text {
            objectName: "failure"
            visible: page.chartState === "error"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 20)
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            text: Ksys.word(page.failureWord, Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.sized(24, 400, Ksys.wordRevision)
            color: KestilColors.fontBlack
        }
        Flickable {
            objectName: "chartScroll"
            anchors.fill: parent
            visible: page.chartState === "data"
            contentHeight: chartColumn.implicitHeight
            clip: true
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: chartColumn
                width: parent.width
                topPadding: 10
                ChartLegendList {
                    objectName: "legend"
                    // Its cards line up with the chart card (that card's margin 10, less a legend card's 2).
                    x: chartLoader.x + 8
                    width: chartLoader.width - 16
                    series: page.series
                }
                ComponentSlot {
                    id: chartLoader
                    objectName: "chartLoader"
                    x: (chartColumn.width - width) / 2
                    // A new chart per answer: touch and labels start afresh.
                    property int revision: page.chartRevision
                    onRevisionChanged: { active = false; active = true }
                    sourceComponent: lineChart
                }
            }
        }
    }
    Component {
        id: lineChart
        PartsFrame {
            id: frame
            frameWidth: page.width - 20
            margin: 10
            ChartLine {
                id: chart
                objectName: "chart"
                series: page.series
                hours: page.periodHours
                start: page.startTime
                leftLabel: page.leftLabel
                size: Qt.size(frame.cardWidth, page.height / 5 * 2.5)
                // Left and Right move its read-out: the ring shows while it has the keys.
                FocusFrame {
                    keyboard: false
                    focusHolder: chart
                }
            }
        }
    }
}
