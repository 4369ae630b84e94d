import QtQuick
import Kestil.Controls
import Kestil.Signin

// The first page of a new installation: the app's language, then "next".
LanguageSelectionPageModel {
    id: page

    SignInBackground {}

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 60
        spacing: 24
        SelectionButton {
            objectName: "langSelector"
            anchors.horizontalCenter: parent.horizontalCenter
            providerKey: "lang"
            items: page.items
            title: "sel_lang"
        }
        PushButton {
            objectName: "next"
            anchors.horizontalCenter: parent.horizontalCenter
            label: "next"
            onClicked: page.next()
        }
    }
}
