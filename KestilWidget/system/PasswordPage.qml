import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.System

// The new password, twice, checked against the rules before the controller is asked.
PasswordPageModel {
    id: page

    Rectangle {
        anchors.fill: parent
        color: KestilColors.background
    }
    PageTitleBar {
        id: titleBar
        title: "passwd"
        showSave: true
        onBackClicked: page.back()
        onSaveClicked: page.save()
    }
    Flickable {
        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: body.implicitHeight
        clip: true
        Column {
            id: body
            width: parent.width
            Item { width: 1; height: 16 }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 0.9 * page.width
                text: Ksys.word("pass_req", Ksys.wordRevision)
                textFormat: Text.PlainText
                font: KestilStyle.titleS
                color: KestilColors.fontGray
                wrapMode: Text.Wrap
            }
            PasswdInput {
                objectName: "firstInput"
                anchors.horizontalCenter: parent.horizontalCenter
                providerKey: "firstinput"
                topMargin: 12
                bottomMargin: 12
            }
            PasswdInput {
                objectName: "secondInput"
                anchors.horizontalCenter: parent.horizontalCenter
                providerKey: "secondinput"
                onAccepted: page.save()
            }
            Item {
                width: parent.width
                height: 62
                Text {
                    objectName: "message"
                    visible: !page.valid
                    y: 12
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: page.messageKey === "" ? "" : Ksys.word(page.messageKey, Ksys.wordRevision)
                    textFormat: Text.PlainText
                    font: KestilStyle.message
                    color: KestilColors.alert
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
