import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Reports

// The operation-time report: day, month, year and lifetime tabs, the period picker of the tab,
// then the table of device names and operating times.
OperationReportPageModel {
    id: page

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    ReportAppBar {
        id: appBar
        report: page
    }
    TabSelection {
        id: tabs
        objectName: "tabs"
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        bottomMargin: 12
        providerKey: "selectedTab"
        labels: ["day", "month", "year", "lifetime"]
    }
    Item {
        id: picker
        anchors.top: tabs.bottom
        width: parent.width
        height: pickerLoader.item ? pickerLoader.height + 12 : 0
        Loader {
            id: pickerLoader
            anchors.horizontalCenter: parent.horizontalCenter
            sourceComponent: page.selectedTab === 1 ? monthPicker
                           : page.selectedTab === 2 ? yearPicker
                           : page.selectedTab === 0 ? dayPicker : null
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
    ReportTable {
        anchors.top: picker.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        report: page
        headers: ["dev_name", "op_info"]
        alignments: [Text.AlignLeft, Text.AlignHCenter]
    }
}
