import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.System

// The language while logged in: each choice applies and is saved at once.
LanguagePageModel {
    id: page

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    PageTitleBar {
        id: titleBar
        title: "lang"
        onBackClicked: page.back()
    }
    Flickable {
        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: selection.height + 20
        clip: true
        SelectionButton {
            id: selection
            objectName: "langSelection"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 10
            providerKey: "lang"
            items: page.items
            title: "sel_lang"
        }
    }
}
