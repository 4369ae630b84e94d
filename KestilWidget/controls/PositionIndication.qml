import QtQuick
import Kestil.Shell

// The dots under a strip of pages: up to 5 pages one large dot each, the current one in the
// active colour; beyond that a window of five dots whose medium and small dots stand for the
// pages outside it.
Item {
    id: dots
    property int count: 0
    property int current: 0
    // [{size: "large"|"medium"|"small", active: bool}] for `count` and `current`.
    readonly property var model: layout(count, current)

    implicitWidth: 18 * model.length + 10
    implicitHeight: 18 + 10

    function layout(n, c) {
        const large = i => ({size: "large", active: i === c})
        const medium = {size: "medium", active: false}
        const small = {size: "small", active: false}
        if (n <= 5) {
            const all = []
            for (let i = 0; i < n; ++i)
                all.push(large(i))
            return all
        }
        if (c <= 2)
            return [large(0), large(1), large(2), medium, small]
        if (c >= n - 3)
            return [small, medium, large(n - 3), large(n - 2), large(n - 1)]
        return [small, medium, large(c), medium, small]
    }

    Row {
        anchors.centerIn: parent

        Repeater {
            model: dots.model

            Item {
                id: dot
                required property var modelData
                readonly property string size: modelData.size
                readonly property bool active: modelData.active
                width: 18
                height: 18

                Rectangle {
                    anchors.centerIn: parent
                    width: dot.size === "large" ? 8 : dot.size === "medium" ? 6 : 4
                    height: width
                    radius: width / 2
                    color: dot.active ? KestilColors.active : KestilColors.disable
                }
            }
        }
    }
}
