pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kestil.Shell
import Kestil.Controls
import Kestil.Automation

// The view of a program list page: the title bar with back and "+", then by the state of the
// page's request a spinner, or one switch row per program in the controller's order; a read
// that failed says so above the rows held, or alone in the middle. A row opens the editor; a
// refused switch is put back by the page.
Item {
    id: view
    required property ProgramListPage page

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    PageTitleBar {
        id: titleBar
        title: view.page.title
        onBackClicked: Navigator.pop()
        trailing: Component {
            StdIconButton {
                objectName: "addButton"
                asset: "assets/icons/add.svg"
                iconColor: KestilColors.fontBlack
                iconSize: 24
                size: 56
                onClicked: view.page.add()
            }
        }
    }
    BusyIndicator {
        objectName: "loading"
        anchors.centerIn: parent
        visible: view.page.listState === "loading"
        running: visible
    }
    Text {
        id: notRead
        objectName: "timeout"
        readonly property bool overList: view.page.rows.count > 0
        x: (parent.width - width) / 2
        y: overList ? titleBar.y + titleBar.height + 6 : (parent.height - height) / 2
        width: Math.min(implicitWidth, parent.width - 20)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: view.page.listState === "failed"
        text: Ksys.word(view.page.failureWord, Ksys.wordRevision)
        textFormat: Text.PlainText
        font: overList ? KestilStyle.message : KestilStyle.sized(24, 400, Ksys.wordRevision)
        color: overList ? KestilColors.alert : KestilColors.fontBlack
    }
    Flickable {
        objectName: "programList"
        anchors.top: notRead.visible ? notRead.bottom : titleBar.bottom
        anchors.topMargin: notRead.visible ? 6 : 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: view.page.listState !== "loading"
        contentHeight: list.implicitHeight
        clip: true
        Column {
            id: list
            width: parent.width
            Repeater {
                model: view.page.rows
                delegate: ListSwitchButton {
                    id: row
                    required property string programId
                    required property string programName
                    required property bool programEnabled
                    required property int index
                    objectName: "program_" + programId
                    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                    margin: 5
                    name: programName
                    initialValue: programEnabled
                    onClicked: view.page.edit(index)
                    onSwitched: value => view.page.setEnabled(index, value)
                    Connections {
                        target: view.page
                        function onSwitchBack(programId, enabled) {
                            if (programId === row.programId)
                                row.putBack(enabled)
                        }
                    }
                }
            }
        }
    }
}
