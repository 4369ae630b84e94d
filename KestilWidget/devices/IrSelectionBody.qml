import QtQuick
import QtQuick.Controls
import Kestil.Shell
import Kestil.Controls

// The brand and model pages' face: the title bar with "done" once the model shows it, and a
// spinner while the list loads, nothing when it failed, else the one-choice list.
Item {
    id: body
    property string titleWord
    property bool loading: false
    property bool failed: false
    property var items: []
    property bool doneShown: false
    property StateProvider provider: null
    signal backClicked
    signal doneClicked

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    PageTitleBar {
        id: bar
        title: body.titleWord
        showSave: body.doneShown
        saveWord: "done"
        onBackClicked: body.backClicked()
        onSaveClicked: body.doneClicked()
    }
    BusyIndicator {
        objectName: "loading"
        anchors.centerIn: parent
        visible: body.loading
        running: visible
    }
    Flickable {
        objectName: "choices"
        visible: !body.loading && !body.failed
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: list.height + 20
        clip: true
        SelectableList2 {
            id: list
            x: 10
            y: 10
            width: parent.width - 20
            items: body.items
            provider: body.provider
        }
    }
}
