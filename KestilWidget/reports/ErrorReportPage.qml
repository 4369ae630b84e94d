import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Reports

// The error report: day and month tabs, the picker of the tab, then the table of device names,
// error codes and their counts.
ErrorReportPageModel {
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
        labels: ["day", "month"]
    }
    Item {
        id: picker
        anchors.top: tabs.bottom
        width: parent.width
        height: pickerLoader.height + 12
        Loader {
            id: pickerLoader
            anchors.horizontalCenter: parent.horizontalCenter
            sourceComponent: page.selectedTab === 0 ? dayPicker : monthPicker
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
    ReportTable {
        anchors.top: picker.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        report: page
        headers: ["dev_name", "err_code", "err_code_freq"]
        alignments: [Text.AlignLeft, Text.AlignHCenter, Text.AlignRight]
    }
}
