import QtQuick
import QtQuick.Controls
import Kestil.Shell

// The keyboard side of a clickable control, put inside it once: a stop on the Tab chain (in the
// control's place in the item tree, so pages get reading order for free) that answers Space,
// Enter and Return with `activated`, and a ring around `target` (the control's face) while the
// stop, or the given `focusHolder`, holds the keyboard focus. (Not named `control`: a handler
// written inside a frame would find that before the control's id.)
//
// The ring is the same on every control: two edges side by side, a dark one outside and a light
// one inside, so whatever the control is filled with and whatever lies beside it, one of them
// stands out; no control chooses its colour.
//
// The ring is drawn whole: over the whole page (the rows after the control, a tab bar, a
// neighbour) though under the popups, over those for a control inside one, and pulled in on a
// side where the window or an item around the control that clips (a list, a tab strip) would
// cut it. `focusRing` stands in the control's own tree where the ring is drawn.
Item {
    id: frame
    property Item target: parent
    property Item focusHolder: frame
    property real radius: target ? radiusOf(target) : 4
    // False for a ring only, around a control that takes the focus itself (a text field).
    property bool keyboard: true
    // A hidden frame shows no ring, though its holder has the keys (the days of a calendar share
    // one holder; only the day the keys are on shows its frame).
    readonly property bool shown: visible && focusHolder !== null && focusHolder.activeFocus
    // The ring in the window's coordinates; empty while it is not shown or nothing of the
    // target is in sight.
    property rect ringRect: Qt.rect(0, 0, 0, 0)
    readonly property Item face: face
    // How far the ring stands out of the target where there is room: the dark edge lies all
    // outside it, the light one half over its border.
    readonly property real outset: 3
    // The width of each edge.
    readonly property real edge: 2
    signal activated

    // The face's own corner radius when it has one (a Rectangle), else 4.
    function radiusOf(item) {
        return item.radius !== undefined ? item.radius : 4
    }

    // Places the ring: the target's box grown by `outset`, cut to the window and to every
    // clipping item around the target, so each of its four sides lies where it is drawn.
    function place() {
        let r = Qt.rect(0, 0, 0, 0)
        const win = frame.Window.window
        let seen = shown && target !== null && win !== null
        for (let p = target; seen && p; p = p.parent)
            seen = p.visible
        if (seen) {
            const box = target.mapToItem(null, -outset, -outset, target.width + 2 * outset,
                                         target.height + 2 * outset)
            let left = Math.max(box.x, 0)
            let top = Math.max(box.y, 0)
            let right = Math.min(box.x + box.width, win.width)
            let bottom = Math.min(box.y + box.height, win.height)
            for (let p = target.parent; p; p = p.parent) {
                if (!p.clip)
                    continue
                const c = p.mapToItem(null, 0, 0, p.width, p.height)
                left = Math.max(left, c.x)
                top = Math.max(top, c.y)
                right = Math.min(right, c.x + c.width)
                bottom = Math.min(bottom, c.y + c.height)
            }
            // On whole pixels, each edge drawn sharp where it is placed; a side rounds inwards,
            // so it stays inside what clips it and clear of a word beside the control.
            left = Math.ceil(left)
            top = Math.ceil(top)
            right = Math.floor(right)
            bottom = Math.floor(bottom)
            // Less than the edges across: nothing of the target is in sight.
            if (right - left > 4 * edge && bottom - top > 4 * edge)
                r = Qt.rect(left, top, right - left, bottom - top)
        }
        ringRect = r
        const at = frame.mapFromItem(null, r.x, r.y)
        ring.x = at.x
        ring.y = at.y
        ring.width = r.width
        ring.height = r.height
    }

    anchors.fill: parent
    activeFocusOnTab: keyboard && enabled && visible
    z: 100

    // The item the ring is drawn in while shown: the window's content, or the popups' layer for
    // a control inside a popup.
    function ringLayer() {
        if (!frame.Window.window)
            return frame
        const popups = Overlay.overlay
        for (let p = frame.parent; p; p = p.parent) {
            if (p === popups)
                return popups
        }
        return frame.Window.contentItem
    }

    onShownChanged: {
        face.parent = shown ? ringLayer() : frame
        place()
    }
    onTargetChanged: place()
    // While shown, placed again on every frame the window draws: a list scrolling, a sheet
    // sliding in or a layout moving the target all come with one.
    Connections {
        target: frame.shown ? frame.Window.window : null
        function onAfterAnimating() {
            frame.place()
        }
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            if (!event.isAutoRepeat)
                frame.activated()
        }
    }

    // Where the ring is, in the frame's coordinates; nothing is drawn here.
    Item {
        id: ring
        objectName: "focusRing"
        visible: face.visible
    }

    // The ring as drawn, in `ringLayer()` while shown (both layers lie at the window's origin).
    Rectangle {
        id: face
        objectName: "focusRingFace"
        // Under the popups' layer (1000001) in the window's content, over every popup in it.
        z: 1000000
        visible: frame.shown && frame.ringRect.width > 0
        x: frame.ringRect.x
        y: frame.ringRect.y
        width: frame.ringRect.width
        height: frame.ringRect.height
        radius: frame.radius + frame.outset
        color: "transparent"
        border.width: frame.edge
        border.color: FocusRing.dark

        Rectangle {
            objectName: "focusRingLight"
            anchors.fill: parent
            anchors.margins: frame.edge
            radius: Math.max(0, parent.radius - frame.edge)
            color: "transparent"
            border.width: frame.edge
            border.color: FocusRing.light
        }
    }
}
