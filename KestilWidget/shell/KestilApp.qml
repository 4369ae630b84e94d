pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kestil.Shell

// The root view: the page stack that the navigator drives, the waiting overlay, and the
// dialogs and bottom sheets that pages open through the UI host.
Pane {
    id: root
    objectName: "kestilApp"
    // The application's name; the window keeps its own title.
    readonly property string title: "Kestil for Home"
    readonly property alias stack: stack

    anchors.fill: parent
    padding: 0
    // The linter of Qt 6.4 has no type information for QLocale.
    locale: Qt.locale("en_US") // qmllint disable type
    font.family: KestilStyle.fontFamily
    Material.theme: Material.Light
    Material.accent: KestilColors.active
    Material.primary: KestilColors.active
    Material.background: KestilColors.background
    background: Rectangle {
        color: KestilColors.background
        Behavior on color { ColorAnimation { duration: 200 } }
    }

    StackView {
        id: stack
        objectName: "pageStack"
        anchors.fill: parent
        focus: true
    }

    // The navigator's changes, carried out one after another from the event loop, so a page
    // that navigates while it is being made (the start page) does not cut into its own push.
    property var navigationQueue: []
    function enqueue(operation) {
        navigationQueue.push(operation)
        navigationRunner.start()
    }
    Timer {
        id: navigationRunner
        interval: 0
        onTriggered: {
            while (root.navigationQueue.length > 0)
                root.navigationQueue.shift()()
        }
    }
    Connections {
        target: Navigator
        function onPushRequested(route, args) {
            root.enqueue(() => stack.push(Navigator.component(route), args))
        }
        function onReplaceRequested(route, args) {
            root.enqueue(() => {
                if (stack.depth === 0)
                    stack.push(Navigator.component(route), args, StackView.Immediate)
                else
                    stack.replace(Navigator.component(route), args)
            })
        }
        function onReplaceAllRequested(route, args) {
            root.enqueue(() => {
                stack.clear(StackView.Immediate)
                stack.push(Navigator.component(route), args, StackView.Immediate)
            })
        }
        function onPopRequested(count) {
            root.enqueue(() => {
                const target = stack.get(Math.max(0, stack.depth - 1 - count))
                if (target)
                    stack.pop(target)
            })
        }
    }

    // The system's back request (Escape, Alt+Left, the Back key): the navigator leaves the page
    // on top through its own back handler when it has one, else pops it; a page that refuses
    // back navigation stays.
    Shortcut {
        // The linter of Qt 6.4 does not resolve StandardKey (QtQuick exports it as a value type).
        sequences: [StandardKey.Back, "Escape", "Back"] // qmllint disable unqualified
        onActivated: Navigator.back(stack.currentItem)
    }

    Component.onCompleted: Navigator.replaceAll("StartPage")

    // ---- Waiting overlay: modal, not dismissible, a spinner in the middle.
    Popup {
        id: waitingOverlay
        objectName: "waitingOverlay"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        dim: true
        closePolicy: Popup.NoAutoClose
        visible: UiHost.waitingVisible
        background: null
        Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.1) }
        // Follows `opened`: `visible` can stay true from one opening to the next, and a
        // spinner whose running never changes is not drawn again.
        BusyIndicator {
            objectName: "waitingSpinner"
            running: waitingOverlay.opened
            Material.accent: KestilColors.active
        }
    }

    // ---- Confirmation dialogs.
    Component {
        id: dialogComponent
        Popup {
            id: dialog
            property int requestId
            property var spec
            property bool answered: false
            objectName: "confDialog"
            parent: Overlay.overlay
            anchors.centerIn: parent
            width: Math.min(root.width * 0.85, 400)
            modal: true
            focus: true
            closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
            padding: 20
            Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.32) }
            background: Rectangle {
                radius: 8
                color: KestilColors.background
            }

            function answer(result) {
                answered = true
                UiHost.finish(requestId, result)
                close()
            }
            // The keyboard focus goes back to where it was.
            property Item focusBefore: null
            onAboutToShow: focusBefore = root.Window.activeFocusItem
            onClosed: {
                if (!answered)
                    UiHost.finish(requestId, null)
                if (focusBefore)
                    focusBefore.forceActiveFocus()
                destroy()
            }

            Column {
                width: parent.width
                spacing: 10
                Text {
                    objectName: "dialogText"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: dialog.spec.text
                    font: KestilStyle.std
                    color: dialog.spec.textColor
                }
                Row {
                    id: buttons
                    width: parent.width
                    Repeater {
                        model: dialog.spec.buttons
                        delegate: Item {
                            id: slot
                            required property var modelData
                            width: buttons.width / Math.max(1, dialog.spec.buttons.length)
                            height: button.implicitHeight
                            TextOpButton {
                                id: button
                                objectName: "dialogButton_" + slot.modelData.label
                                anchors.horizontalCenter: parent.horizontalCenter
                                label: slot.modelData.label
                                labelColor: slot.modelData.color
                                onClicked: dialog.answer(slot.modelData.result)
                            }
                        }
                    }
                }
            }
        }
    }

    // ---- Bottom sheets: as tall as asked (0.55 of the screen with isDefaultHeight, else the
    // given height, else the content's), never above the screen.
    Component {
        id: sheetComponent
        Popup {
            id: sheet
            property int requestId
            property Component builder
            property var options: ({})
            property bool answered: false
            readonly property real contentHeightWanted: options.isDefaultHeight
                ? root.height * 0.55
                : (options.height !== undefined ? options.height
                                                : (loader.item ? loader.item.implicitHeight : 0))
            objectName: "bottomSheet"
            parent: Overlay.overlay
            x: 0
            width: root.width
            height: Math.min(root.height, contentHeightWanted + 8)
            y: root.height - height
            modal: true
            focus: true
            closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
            padding: 0
            Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.32) }
            background: Rectangle {
                color: sheet.options.backgroundColor !== undefined ? sheet.options.backgroundColor
                                                                   : KestilColors.background
                radius: 12
                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 12
                    color: parent.color
                }
            }
            enter: Transition {
                NumberAnimation { property: "y"; from: root.height; duration: 200 }
            }

            function finish(result) {
                answered = true
                UiHost.finish(requestId, result)
                close()
            }
            // The keyboard focus goes back to where it was.
            property Item focusBefore: null
            onAboutToShow: focusBefore = root.Window.activeFocusItem
            onClosed: {
                if (!answered)
                    UiHost.finish(requestId, null)
                if (focusBefore)
                    focusBefore.forceActiveFocus()
                destroy()
            }

            Loader {
                id: loader
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: sheet.height - 8
                sourceComponent: sheet.builder
                onLoaded: {
                    if ("sheet" in item)
                        item.sheet = sheet
                }
            }
        }
    }

    Connections {
        target: UiHost
        function onDialogRequested(id, spec) {
            (dialogComponent.createObject(root, { requestId: id, spec: spec }) as Popup).open()
        }
        function onSheetRequested(id, builder, options) {
            (sheetComponent.createObject(root, { requestId: id, builder: builder,
                                                 options: options }) as Popup).open()
        }
    }
}
