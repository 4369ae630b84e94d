import QtQuick
import Kestil.Shell

// Stands in for a page that this version does not have yet: its name as the title, a back
// arrow that leaves it as the back keys do, and the word that says it is not built.
KestilScreen {
    id: page
    property string routeName
    title: routeName

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    Rectangle {
        id: bar
        width: parent.width
        height: 56
        color: KestilColors.background
        StdIconButton {
            objectName: "back"
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            asset: "assets/icons/arrow_left.svg"
            iconSize: 20
            iconColor: KestilColors.fontBlack
            onClicked: Navigator.back(page)
        }
        Text {
            objectName: "title"
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: Ksys.word(page.title, Ksys.wordRevision)
            font: KestilStyle.title
            color: KestilColors.fontBlack
        }
    }
    EmptyScreen {
        objectName: "notBuilt"
        anchors.centerIn: parent
        icon: "assets/icons/no_data.svg"
        title: "page_not_built"
    }
}
