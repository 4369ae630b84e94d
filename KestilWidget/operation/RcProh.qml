pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls
import Kestil.Operation

// The remote-controller prohibitions of a command: a tick box per prohibition over the list of
// bools under "rc_proh" ([operation, set point, mode, fan step]); mode "Ac" shows all four,
// "Hrv" the first. Each tick stores a new copy of the list. The boxes start from the list as it
// stands when they are made, and again when another list takes the key; a list too short for a
// box reads false there and takes no write.
KestilWidget {
    id: proh
    property string mode: "Ac"
    property StateProvider listProvider: providerRef.provider
    readonly property var boxWords: ["rop_proh", "rsp_proh", "rmode_proh", "rfan_proh"]
    // Set once the list is found: the boxes take their first values from it then.
    property bool started: false

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    ProviderRef {
        id: providerRef
        key: "rc_proh"
    }

    Component.onCompleted: {
        started = true
        for (let i = 0; i < boxes.count; ++i)
            boxes.itemAt(i).start()
    }
    onListProviderChanged: {
        if (!started)
            return
        for (let i = 0; i < boxes.count; ++i)
            boxes.itemAt(i).restart()
    }

    function entry(i) {
        const list = listProvider ? listProvider.value : []
        return list !== undefined && i < list.length && list[i] === true
    }
    function write(i, on) {
        if (listProvider)
            listProvider.value = OperationValues.withBox(listProvider.value, i, on)
    }
    // " <stat> <mode>": what is prohibited, in the attribute words.
    function getSubtitleOutput(ref) {
        return OperationValues.prohibitionSummary(listProvider ? listProvider.value : [],
                                                  Ksys.wordRevision)
    }

    // One box, indented 50, with its word.
    component BoxRow: Item {
        id: row
        required property int index
        property bool ready: false
        objectName: "prohRow" + index
        implicitWidth: 50 + line.implicitWidth
        implicitHeight: line.implicitHeight + 6

        function start() {
            if (ready)
                return
            box.value = proh.entry(index)
            ready = true
        }
        function restart() {
            ready = false
            start()
        }

        OwnBoolProvider {
            id: box
            onValueChanged: if (row.ready) proh.write(row.index, value)
        }
        Component.onCompleted: if (proh.started) start()

        Row {
            id: line
            x: 50
            y: 3
            spacing: 8
            CheckBox {
                objectName: "prohBox" + row.index
                anchors.verticalCenter: parent.verticalCenter
                provider: box
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Ksys.word(proh.boxWords[row.index], Ksys.wordRevision)
                textFormat: Text.PlainText
                font: KestilStyle.std
                color: KestilColors.fontBlack
            }
        }
    }

    Column {
        id: column
        Repeater {
            id: boxes
            model: proh.mode === "Hrv" ? 1 : 4
            delegate: BoxRow {}
        }
    }
}
