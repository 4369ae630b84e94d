pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kestil.Shell
import Kestil.Controls
import Kestil.Operation

// The command editor's rows (OperationScreen) in a column as wide as the view that scrolls
// vertically: a switch card per attribute whose summary shows while its switch is on, or the run
// card of a scene. `rebuild` makes new row views; the values stay in their providers.
Flickable {
    id: view
    property OperationScreen screen: null
    property var rows: []

    contentWidth: width
    contentHeight: column.implicitHeight
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    onScreenChanged: rebuild()
    Component.onCompleted: rebuild()

    // Emptied first: a list equal to the one held would not count as a change.
    function rebuild() {
        rows = []
        rows = screen ? screen.panels() : []
    }

    // The editor of a card, centred under its header, with the card's one-line summary. A held
    // value that none of the tabs offers is summed up by its own word. (One repeater per kind of
    // editor: the Loader of Qt 6.4 cannot make a bound component.)
    component RowEditor: KestilWidget {
        id: holder
        property var spec: ({})
        readonly property var settings: spec.settings === undefined ? ({}) : spec.settings
        readonly property string kind: spec.editor === undefined ? "" : spec.editor
        property var shown: null

        implicitHeight: shown ? shown.implicitHeight + 16 : 0
        height: implicitHeight

        function getSubtitleOutput(ref) {
            if (!shown || typeof shown.getSubtitleOutput !== "function")
                return ""
            const text = shown.getSubtitleOutput(ref)
            if (text === "" && kind === "tabs" && shown.held !== "")
                return Ksys.word(shown.held, Ksys.wordRevision)
            return text
        }
        function made(editor) {
            editor.y = 8
            if (kind !== "slider")
                editor.x = Qt.binding(() => Math.max(0, (holder.width - editor.width) / 2))
            shown = editor
        }

        Repeater {
            model: holder.kind === "state" ? 1 : 0
            onItemAdded: (index, editor) => holder.made(editor)
            OperationStateButton {
                providerKey: holder.settings.providerKey
                iconAsset: holder.settings.iconAsset
                wordKeyOn: holder.settings.wordKeyOn
                wordKeyOff: holder.settings.wordKeyOff
            }
        }
        Repeater {
            model: holder.kind === "slider" ? 1 : 0
            onItemAdded: (index, editor) => holder.made(editor)
            ValueSlider {
                width: holder.width
                providerKey: holder.settings.providerKey
                unit: holder.settings.unit
                min: holder.settings.min
                max: holder.settings.max
                interval: holder.settings.interval
                usage: holder.settings.usage
                setback: holder.settings.setback === undefined ? "" : holder.settings.setback
            }
        }
        Repeater {
            model: holder.kind === "tabs" ? 1 : 0
            onItemAdded: (index, editor) => holder.made(editor)
            ToggleIconTabs {
                providerKey: holder.settings.providerKey
                values: holder.settings.values
                labels: holder.settings.labels
                icons: holder.settings.icons
            }
        }
        Repeater {
            model: holder.kind === "rcProh" ? 1 : 0
            onItemAdded: (index, editor) => holder.made(editor)
            RcProh {
                mode: holder.settings.mode
            }
        }
        Repeater {
            model: holder.kind === "rgb" ? 1 : 0
            onItemAdded: (index, editor) => holder.made(editor)
            OperationRgbButton {
                providerKey: holder.settings.providerKey
            }
        }
        Repeater {
            model: holder.kind === "av" ? 1 : 0
            onItemAdded: (index, editor) => holder.made(editor)
            ValueInputOperation {
                unit: holder.settings.unit
            }
        }
    }

    Column {
        id: column
        width: view.width
        topPadding: 10
        bottomPadding: 10
        spacing: 14

        // The stored commands hold what no row shows; "done" keeps it.
        Text {
            objectName: "keptNote"
            visible: view.screen !== null && view.screen.keepsUnshown
            x: 16
            width: Math.max(0, column.width - 32)
            text: Ksys.word("kept_unshown", Ksys.wordRevision)
            textFormat: Text.PlainText
            font: KestilStyle.message
            color: KestilColors.fontGray
            wrapMode: Text.Wrap
        }
        Repeater {
            model: view.rows

            // Both cards are made; the row's kind shows one of them (or none: a placeholder).
            Item {
                id: row
                required property var modelData
                required property int index
                readonly property var settings: modelData.settings
                readonly property bool isTile: modelData.kind === "tile"
                readonly property bool isScene: modelData.kind === "scene"
                objectName: "row_" + index + "_" + (settings.providerKey ?? "")
                width: column.width
                height: isTile ? tile.height : isScene ? sceneCard.height : 0

                ExpandSwitchTile {
                    id: tile
                    objectName: row.isTile ? "tile_" + (row.settings.providerKey ?? "") : ""
                    visible: row.isTile
                    x: 16
                    frameWidth: Math.max(0, row.width - 32)
                    title: row.isTile ? row.modelData.title : ""
                    provider: row.isTile ? row.modelData.enable : null

                    RowEditor {
                        objectName: "editor_" + (row.settings.providerKey ?? "")
                        spec: row.isTile ? row.modelData : ({})
                    }
                }
                PartsFrame {
                    id: sceneCard
                    objectName: "sceneCard"
                    visible: row.isScene
                    x: 16
                    frameWidth: Math.max(0, row.width - 32)

                    OperatableListItem {
                        width: sceneCard.face.width
                        title: row.modelData.title

                        OperationStateButton {
                            objectName: "sceneRun"
                            providerKey: row.isScene ? row.settings.providerKey : ""
                            iconAsset: row.settings.iconAsset ?? ""
                            wordKeyOn: ""
                            wordKeyOff: ""
                            margin: 5
                        }
                    }
                }
            }
        }
    }
}
