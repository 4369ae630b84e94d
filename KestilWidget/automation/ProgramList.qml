pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kestil.Shell
import Kestil.Controls
import Kestil.Automation

// The view of a program list page: the title bar with back and "+", then by the state of the
// page's request a spinner, the timeout word, or one switch row per program in the
// controller's order. A row opens the editor; a refused switch is put back by the page.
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
        objectName: "timeout"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 20)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: view.page.listState === "failed"
        text: Ksys.word(view.page.failureWord, Ksys.wordRevision)
        textFormat: Text.PlainText
        font: KestilStyle.sized(24, 400, Ksys.wordRevision)
        color: KestilColors.fontBlack
    }
    Flickable {
        objectName: "programList"
        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: view.page.listState === "loaded"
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
