pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Signin

// Choose a controller, type the account, accept the terms and log in.
LoginPageModel {
    id: page

    SignInBackground {}

    Column {
        id: form
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 40
        width: page.width * 0.9
        spacing: 12

        SelectionButton {
            objectName: "controllerSelector"
            width: parent.width
            providerKey: "sel"
            items: page.items
            title: "select_controller"
            addButton: Component {
                TextOpButton {
                    objectName: "registerController"
                    label: "register_controller"
                    buttonHeight: 35
                    buttonWidth: 0.95 * (page.width > 0 ? page.width : 400)
                    labelColor: KestilColors.active
                    onClicked: page.registerController()
                }
            }
            deleteButton: Component {
                DeleteButton {
                    objectName: "deleteController"
                    label: "del_ctrl"
                    buttonWidth: 0.95 * (page.width > 0 ? page.width : 400)
                    onClicked: page.deleteControllers()
                }
            }
        }
        TextInputKestil {
            id: userInput
            objectName: "user"
            width: parent.width
            providerKey: "user"
            hint: "usrname"
            initialText: page.userName
        }
        PasswdInput {
            id: passwdInput
            objectName: "passwd"
            width: parent.width
            providerKey: "passwd"
            initValue: page.password
            onAccepted: if (page.loginEnabled) page.login()
        }
        Text {
            objectName: "message"
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: page.message
            font: KestilStyle.message
            color: KestilColors.alert
        }
        Row {
            // The words stay 8 from the box: 4 of it inside the link's own box.
            spacing: 4
            CheckBox {
                objectName: "terms"
                anchors.verticalCenter: parent.verticalCenter
                provider: page.terms
            }
            Text {
                objectName: "openTerms"
                anchors.verticalCenter: parent.verticalCenter
                // Room inside its box for the light edge of its focus ring.
                leftPadding: 4
                rightPadding: 4
                text: Ksys.word("conf_terms_conditions", Ksys.wordRevision)
                textFormat: Text.PlainText
                font: KestilStyle.message
                color: KestilColors.active
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -6
                    onClicked: page.openTerms()
                }
                FocusFrame {
                    onActivated: page.openTerms()
                }
            }
        }
        PushButton {
            objectName: "login"
            anchors.horizontalCenter: parent.horizontalCenter
            label: "login"
            interactive: page.loginEnabled
            onClicked: page.login()
        }
    }
}
