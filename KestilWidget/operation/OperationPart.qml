import QtQuick

// One control of an operation page, made from its descriptor (`modelData`, a map with "kind")
// by the page's `componentOf(kind)`, with the descriptor as `spec` from the start so the control
// finds its provider when it is complete; made again only when the descriptor changes.
Item {
    id: part
    required property var modelData
    property var componentOf
    property Item control: null
    width: control ? control.width : 0
    height: control ? control.height : 0
    Component.onCompleted: {
        const kind = part.componentOf ? part.componentOf(part.modelData.kind) : null
        if (kind)
            part.control = kind.createObject(part, { "spec": part.modelData,
                "objectName": "op_" + (part.modelData.key || part.modelData.value || part.modelData.kind) })
    }
}
