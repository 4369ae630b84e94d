import QtQuick

// Shows the item of `sourceComponent`, as a Loader does, but made with createObject: Qt 6.4's
// Loader makes its item in a context of its own, and a component of a file that binds its
// components (pragma ComponentBehavior: Bound) refuses any context but the one it was declared
// in. With `fillWidth` (`fillHeight`) the item takes the slot's width (height), else the slot
// takes the item's.
FocusScope {
    id: slot
    property Component sourceComponent: null
    property bool active: true
    property bool fillWidth: false
    property bool fillHeight: false
    readonly property Item item: made
    property Item made: null
    property bool completed: false

    signal loaded()

    function remake() {
        if (made) {
            // destroy() waits for the event loop: the old item leaves the screen at once.
            made.visible = false
            made.parent = null
            made.destroy()
            made = null
        }
        if (!completed || !active || !sourceComponent)
            return
        const item = sourceComponent.createObject(slot)
        if (!item)
            return
        if (fillWidth)
            item.width = Qt.binding(() => slot.width)
        if (fillHeight)
            item.height = Qt.binding(() => slot.height)
        made = item
        loaded()
    }

    implicitWidth: made ? (fillWidth ? made.implicitWidth : made.width) : 0
    implicitHeight: made ? (fillHeight ? made.implicitHeight : made.height) : 0

    onSourceComponentChanged: remake()
    onActiveChanged: remake()
    Component.onCompleted: {
        completed = true
        remake()
    }
}
