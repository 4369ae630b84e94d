import QtQuick
import Kestil.Shell
import Kestil.Reports

// The app bar of the table reports: back, the title word, and the save button.
Item {
    id: bar
    required property ReportTableScreen report
    width: parent ? parent.width : 0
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
        onClicked: bar.report.back()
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
        onClicked: bar.report.exportCsv()
    }
    Text {
        objectName: "title"
        anchors.centerIn: parent
        text: Ksys.word(bar.report.title, Ksys.wordRevision)
        textFormat: Text.PlainText
        font: KestilStyle.title
        color: KestilColors.fontBlack
    }
}
