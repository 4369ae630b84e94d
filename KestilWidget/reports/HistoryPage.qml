import QtQuick
import QtQuick.Controls
import Kestil.Shell
import Kestil.Controls
import Kestil.Reports

// The controller's events of one day: the date, the filter and order buttons, then a spinner
// while the day is asked, the empty state, or one card per event.
HistoryPageModel {
    id: page

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    PageTitleBar {
        id: titleBar
        title: page.title
        onBackClicked: page.back()
    }
    DateTimeSelection {
        id: dateSelection
        objectName: "dateSelection"
        anchors.top: titleBar.bottom
        anchors.topMargin: 5
        anchors.horizontalCenter: parent.horizontalCenter
        providerKey: "historyDateSelection"
    }
    Item {
        id: tools
        anchors.top: dateSelection.bottom
        anchors.topMargin: 5
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        height: Math.max(filterButton.implicitHeight, orderButton.height)
        TextOpButton {
            id: filterButton
            objectName: "filterButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            label: "hist_filter"
            onClicked: page.openFilter()
        }
        StdIconButton {
            id: orderButton
            objectName: "orderButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            size: 30
            asset: page.reverseOrder ? "assets/icons/chevron_up.svg" : "assets/icons/chevron_down.svg"
            iconSize: 20
            iconColor: KestilColors.fontBlack
            onClicked: page.toggleOrder()
        }
    }
    Item {
        id: content
        anchors.top: tools.bottom
        anchors.topMargin: 5
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        BusyIndicator {
            objectName: "loading"
            anchors.centerIn: parent
            visible: page.listState === "loading"
            running: visible
        }
        EmptyScreen {
            objectName: "emptyState"
            anchors.centerIn: parent
            visible: page.listState === "empty" && page.emptyMessage === ""
            icon: "assets/icons/no_data.svg"
            title: "no_data_found"
        }
        // A day not read is no empty day: only why it was not.
        Text {
            objectName: "failure"
            anchors.centerIn: parent
            visible: page.listState === "empty" && page.emptyMessage !== ""
            width: Math.min(implicitWidth, parent.width - 20)
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            text: Ksys.word(page.emptyMessage, Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.sized(24, 400, Ksys.wordRevision)
            color: KestilColors.fontBlack
        }
        ListView {
            id: list
            objectName: "historyList"
            anchors.fill: parent
            visible: page.listState === "loaded"
            clip: true
            model: page.rows
            delegate: PartsFrame {
                id: frame
                required property string time
                required property string title
                required property string description
                required property string chip
                required property bool valuesAsSent
                required property int index
                objectName: "historyRow_" + index
                frameWidth: -1
                width: ListView.view ? ListView.view.width : implicitWidth
                leftMargin: 10
                rightMargin: 10
                topMargin: 5
                bottomMargin: 5
                HistoryRecord {
                    width: frame.cardWidth
                    time: frame.time
                    title: frame.title
                    description: frame.description
                    chip: frame.chip
                    valuesAsSent: frame.valuesAsSent
                }
            }
        }
    }
}
