pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kestil.Shell
import Kestil.Controls
import Kestil.Charts
import Kestil.Reports

// The energy or water report: period tabs and picker, the meter sheet, then the legend and the
// bars with the running total of the last load (or the empty state).
EnergyManagementPageModel {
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
    TabSelection {
        id: tabs
        objectName: "tabs"
        anchors.top: appBar.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        providerKey: "selectedTab"
        labels: ["day", "month", "year"]
    }
    Item {
        id: picker
        anchors.top: tabs.bottom
        anchors.topMargin: 10
        width: parent.width
        height: pickerLoader.height
        // The picker of the tab read now: the chart under it shows that read alone.
        ComponentSlot {
            id: pickerLoader
            anchors.horizontalCenter: parent.horizontalCenter
            sourceComponent: page.currentTab === "month" ? monthPicker
                           : page.currentTab === "year" ? yearPicker : dayPicker
        }
    }
    Component {
        id: dayPicker
        DateTimeSelection {
            objectName: "dayPicker"
            providerKey: "dateSelection"
        }
    }
    Component {
        id: monthPicker
        YearMonthSelection {
            objectName: "monthPicker"
            providerYearMonth: "yearmonth"
        }
    }
    Component {
        id: yearPicker
        YearMonthSelection {
            objectName: "yearPicker"
            providerYear: "year"
        }
    }
    Text {
        id: selectButton
        objectName: "selectMeters"
        // Room inside its box for the light edge of its focus ring.
        leftPadding: 4
        rightPadding: 4
        anchors.top: picker.bottom
        anchors.topMargin: 5
        anchors.horizontalCenter: parent.horizontalCenter
        text: Ksys.word("select_meters", Ksys.wordRevision)
        textFormat: Text.PlainText
        font: KestilStyle.title
        color: KestilColors.active
        FocusFrame {
            onActivated: page.selectMeters()
        }
        TapHandler {
            onTapped: page.selectMeters()
        }
    }
    Component {
        id: meterSheet
        Item {
            id: sheetContent
            property var sheet
            implicitHeight: sheetTitle.height + meters.implicitHeight + 15
            BottomSheetTitle {
                id: sheetTitle
                width: parent.width
                title: "select_meters"
                sheet: sheetContent.sheet
            }
            MultiSelection {
                id: meters
                objectName: "meterList"
                anchors.top: sheetTitle.bottom
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 15
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 5
                anchors.rightMargin: 5
                providerKey: "selDev"
                items: page.meterItems
            }
        }
    }
    Connections {
        target: page
        function onSheetRequested() {
            UiHost.showSafeModalBottomSheet(meterSheet, { "backgroundColor": KestilColors.background },
                                            function() { page.applySelection() })
        }
    }
    Flickable {
        objectName: "chartArea"
        anchors.top: selectButton.bottom
        anchors.topMargin: 5
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: chartColumn.implicitHeight
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: chartColumn
            width: parent.width
            ChartLegendList {
                objectName: "legend"
                // Its cards line up with the chart card (that card's margin 10, less a legend card's 2).
                x: chartLoader.x + 8
                width: chartLoader.width - 16
                series: page.chartPointList.list
            }
            ComponentSlot {
                id: chartLoader
                objectName: "chartLoader"
                x: (chartColumn.width - width) / 2
                // A new chart per load: touch and x labels start afresh.
                property ChartSeriesList shown: page.chartPointList.list
                onShownChanged: { active = false; active = true }
                sourceComponent: shown && shown.count > 0 ? barChart : emptyChart
            }
        }
    }
    Component {
        id: barChart
        PartsFrame {
            id: frame
            leftMargin: 10
            rightMargin: 10
            topMargin: 10
            bottomMargin: 10
            ChartBar {
                id: chart
                objectName: "chart"
                series: chartLoader.shown
                unit: page.unit
                rightLabel: Ksys.word("total", Ksys.wordRevision) + " [" + page.unit + "]"
                size: Qt.size(frame.cardWidth, page.height / 4 * 1.8)
                // Left and Right move its read-out: the ring shows while it has the keys.
                FocusFrame {
                    keyboard: false
                    focusHolder: chart
                }
            }
        }
    }
    Component {
        id: emptyChart
        Item {
            implicitWidth: empty.implicitWidth
            implicitHeight: empty.implicitHeight + 40
            EmptyScreen {
                id: empty
                objectName: "emptyState"
                anchors.centerIn: parent
                visible: page.emptyWord === "no_data_found"
                icon: "assets/icons/no_data.svg"
                title: "no_data_found"
            }
            // A load not read (no answer, refused, or an answer it cannot take), or not sent, is
            // no "no data": only why.
            Text {
                objectName: "failure"
                anchors.centerIn: parent
                visible: page.emptyWord !== "" && !empty.visible
                width: Math.min(implicitWidth, chartColumn.width - 20)
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                text: Ksys.word(page.emptyWord, Ksys.wordRevision)
                textFormat: Text.PlainText
                font: KestilStyle.sized(24, 400, Ksys.wordRevision)
                color: KestilColors.fontBlack
            }
        }
    }
}
