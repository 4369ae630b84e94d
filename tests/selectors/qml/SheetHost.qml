import QtQuick
import QtQuick.Controls
import Kestil.Shell

// Carries out the bottom sheets that controls open through the UI host, as the root view does:
// the content gets `sheet`, and `sheet.finish(result)` or a dismissal ends it.
Item {
    id: host
    anchors.fill: parent
    property var current: null
    property int opened: 0
    property int finished: 0

    function dismiss() {
        if (current)
            current.close()
    }

    Connections {
        target: UiHost
        function onSheetRequested(id, builder, options) {
            host.current = sheetComponent.createObject(host, { requestId: id, builder: builder,
                                                               options: options })
            host.current.open()
            host.opened += 1
        }
    }

    Component {
        id: sheetComponent
        Popup {
            id: sheet
            property int requestId
            property Component builder
            property var options: ({})
            property bool answered: false
            parent: host
            x: 0
            width: host.width
            height: Math.min(host.height, 8 + (options.isDefaultHeight ? host.height * 0.55
                                               : options.height !== undefined ? options.height
                                               : loader.item ? loader.item.implicitHeight : 0))
            y: host.height - height
            modal: true
            focus: true
            closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
            padding: 0
            // No transitions: a closing sheet never swallows the next test's clicks.
            enter: null
            exit: null

            function finish(result) {
                answered = true
                UiHost.finish(requestId, result)
                close()
            }
            onClosed: {
                if (!answered)
                    UiHost.finish(requestId, null)
                host.finished += 1
                if (host.current === sheet)
                    host.current = null
                destroy()
            }
            ComponentSlot {
                id: loader
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: sheet.height - 8
                fillWidth: true
                fillHeight: true
                sourceComponent: sheet.builder
                onLoaded: if ("sheet" in item) item.sheet = sheet
            }
        }
    }
}
