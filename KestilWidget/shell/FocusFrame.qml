import QtQuick
import Kestil.Shell

// The keyboard side of a clickable control, put inside it once: a stop on the Tab chain (in the
// control's place in the item tree, so pages get reading order for free) that answers Space,
// Enter and Return with `activated`, and a ring in the active colour around `target` (the
// control's face) while the stop, or the given `focusHolder`, holds the keyboard focus. (Not
// named `control`: a handler written inside a frame would find that before the control's id.)
Item {
    id: frame
    property Item target: parent
    property Item focusHolder: frame
    property real radius: target ? radiusOf(target) : 4
    // False for a ring only, around a control that takes the focus itself (a text field).
    property bool keyboard: true
    readonly property bool shown: focusHolder.activeFocus
    signal activated

    // The face's own corner radius when it has one (a Rectangle), else 4.
    function radiusOf(face) {
        return face.radius !== undefined ? face.radius : 4
    }

    anchors.fill: parent
    activeFocusOnTab: keyboard && enabled && visible
    z: 100

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            if (!event.isAutoRepeat)
                frame.activated()
        }
    }

    Rectangle {
        objectName: "focusRing"
        visible: frame.shown
        // Placed again whenever the target or its holder moves.
        readonly property point at: {
            frame.target.x; frame.target.y; frame.width; frame.height
            if (frame.target.parent) { frame.target.parent.x; frame.target.parent.y }
            return frame.target.mapToItem(frame, 0, 0)
        }
        x: at.x - 3
        y: at.y - 3
        width: frame.target.width + 6
        height: frame.target.height + 6
        radius: frame.radius + 3
        color: Qt.rgba(KestilColors.active.r, KestilColors.active.g, KestilColors.active.b, 0.08)
        border.width: 2
        border.color: KestilColors.active
    }
}
