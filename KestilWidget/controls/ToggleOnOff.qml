pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell

// A two-segment switch on the bool provider found under `providerKey`: the true label on the
// left, the false label on the right; the indicator slides under the chosen half in 150 ms.
// A tap on a half writes its value (again, when it already holds it).
Item {
    id: toggle
    property string providerKey
    property StateProvider provider: providerRef.provider
    property string falseLabel
    property string trueLabel
    property real toggleWidth: 120
    readonly property int halfWidth: Math.trunc(toggleWidth / 2)
    readonly property bool held: provider !== null && provider.value === true
    readonly property real targetOffset: held ? 0 : halfWidth
    // The indicator's offset, truncated to whole pixels at each frame.
    readonly property real indicatorOffset: Math.trunc(motion.offset)

    implicitWidth: toggleWidth
    implicitHeight: 30

    ProviderRef {
        id: providerRef
        key: toggle.providerKey
    }

    Component.onCompleted: {
        // The first showing slides in from the opposite end.
        motion.offset = held ? halfWidth : 0
        motion.ready = true
        motion.offset = Qt.binding(() => toggle.targetOffset)
    }

    QtObject {
        id: motion
        property bool ready: false
        property real offset: 0
        Behavior on offset {
            enabled: motion.ready
            NumberAnimation { duration: 150; easing.type: Easing.Linear }
        }
    }

    Rectangle {
        id: track
        width: toggle.toggleWidth
        height: 30
        radius: 20
        color: "#1F000000"

        Rectangle {
            id: indicator
            objectName: "indicator"
            x: toggle.indicatorOffset
            width: toggle.toggleWidth / 2
            height: 30
            radius: 20
            color: KestilColors.active
        }
        Row {
            anchors.fill: parent

            Repeater {
                model: [true, false]

                Item {
                    id: side
                    required property bool modelData
                    objectName: modelData ? "trueHalf" : "falseHalf"
                    width: toggle.toggleWidth / 2
                    height: 30

                    Text {
                        anchors.fill: parent
                        anchors.leftMargin: 4
                        anchors.rightMargin: 4
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: Ksys.word(side.modelData ? toggle.trueLabel : toggle.falseLabel, Ksys.wordRevision)
                        textFormat: Text.PlainText
                        font: KestilStyle.titleS
                        color: side.modelData === toggle.held ? KestilColors.white : KestilColors.active
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: if (toggle.provider) toggle.provider.value = side.modelData
                    }
                    FocusFrame {
                        onActivated: if (toggle.provider) toggle.provider.value = side.modelData
                    }
                }
            }
        }
    }
}
