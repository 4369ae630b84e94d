import QtQuick
import Kestil.Shell
import Kestil.Controls

// Hour and minute wheels (minutes in steps of `interval`), both looping, starting at the
// provider's "HH:MM" read when the provider is found. Turning only remembers; a tap anywhere, or
// Enter or Space on a wheel (the hours have the keys once made, Tab goes on to the minutes),
// writes "HH:MM" and closes the sheet. A part that is not on its wheel starts at -1 and stays as it was until
// that wheel is turned. The provider is given as the object or by its key.
Item {
    id: drum
    property var provider: null
    property int interval: 1
    property var sheet
    readonly property StateProvider boundProvider: typeof provider === "string" ? providerRef.provider : provider
    property string originalHour: ""
    property string originalMinute: ""
    property string pendingHour: ""
    property string pendingMinute: ""
    readonly property var hours: SelectorLogic.hourList()
    readonly property var minutes: SelectorLogic.minuteList(interval)
    readonly property alias hourWheel: hourWheel
    readonly property alias minuteWheel: minuteWheel

    function closeSheet() {
        for (let p = drum; p; p = p.parent) {
            if (p.sheet && typeof p.sheet.finish === "function") {
                p.sheet.finish(null)
                return
            }
        }
    }
    function commit() {
        // Only a whole time is written: a provider that held no "HH:MM" keeps its value until
        // both wheels name a part.
        if (boundProvider && pendingHour !== "" && pendingMinute !== "")
            boundProvider.value = pendingHour + ":" + pendingMinute
        closeSheet()
    }

    implicitWidth: 300
    implicitHeight: 150

    ProviderRef {
        id: providerRef
        key: typeof drum.provider === "string" ? drum.provider : ""
    }

    Component.onCompleted: start()
    onBoundProviderChanged: start()

    function start() {
        if (boundProvider) {
            const parts = String(boundProvider.value ?? "").split(":")
            originalHour = parts.length > 0 ? parts[0] : ""
            originalMinute = parts.length > 1 ? parts[1] : ""
            hourWheel.setup(SelectorLogic.wheelStart(hours, originalHour))
            minuteWheel.setup(SelectorLogic.wheelStart(minutes, originalMinute))
        } else {
            hourWheel.setup(0)
            minuteWheel.setup(0)
        }
        pendingHour = originalHour
        pendingMinute = originalMinute
    }

    // A drag goes to the wheel under it; a tap on a wheel or between them commits. Nothing
    // lies over the wheels: a layer above them would take the drag away.
    Item {
        objectName: "tapLayer"
        anchors.fill: parent
        TapHandler {
            onTapped: drum.commit()
        }

        Row {
            anchors.fill: parent
            SelectorWheel {
                id: hourWheel
                objectName: "hourWheel"
                width: (drum.width - colon.width) / 2
                height: parent.height
                looping: true
                focusOnOpen: true
                rows: drum.hours
                onTurned: row => drum.pendingHour = row >= 0 ? drum.hours[row] : drum.originalHour
                onTapped: drum.commit()
            }
            Text {
                id: colon
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                text: ":"
                textFormat: Text.PlainText
                font: KestilStyle.sized(22, 500, Ksys.wordRevision)
                color: KestilColors.fontBlack
            }
            SelectorWheel {
                id: minuteWheel
                objectName: "minuteWheel"
                width: (drum.width - colon.width) / 2
                height: parent.height
                looping: true
                rows: drum.minutes
                onTurned: row => drum.pendingMinute = row >= 0 ? drum.minutes[row] : drum.originalMinute
                onTapped: drum.commit()
            }
        }
    }
}
