import QtQuick
import Kestil.Shell
import Kestil.Controls

// A year wheel (firstYear..lastYear) and a month wheel, both looping; `order` 1 puts the year
// first, else the month. They start at the provider's [year, month] when it is found and edit a
// pending copy: only a tap, or Enter or Space on a wheel (the first has the keys once made),
// writes a new [year, month] into the provider (and closes the sheet), so a dismissed sheet
// changes nothing. The provider is given as the object or by key.
Item {
    id: drum
    property var provider: null
    property int lastYear: SelectorLogic.currentYear() + 1
    property int firstYear: SelectorLogic.currentYear() - 2
    property int order: 1
    property var sheet
    readonly property StateProvider boundProvider: typeof provider === "string" ? providerRef.provider : provider
    property int pendingYear: 2000
    property int pendingMonth: 1
    readonly property var years: {
        const out = []
        for (let y = firstYear; y <= lastYear; ++y)
            out.push(y)
        return out
    }
    readonly property var monthWords: {
        const out = []
        for (let m = 1; m <= 12; ++m)
            out.push(Ksys.word("month" + m, Ksys.wordRevision))
        return out
    }
    readonly property alias yearWheel: yearWheel
    readonly property alias monthWheel: monthWheel

    function closeSheet() {
        for (let p = drum; p; p = p.parent) {
            if (p.sheet && typeof p.sheet.finish === "function") {
                p.sheet.finish(null)
                return
            }
        }
    }
    function commit() {
        if (boundProvider)
            boundProvider.value = [pendingYear, pendingMonth]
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
        const pair = boundProvider && boundProvider.value ? boundProvider.value : null
        if (pair && pair.length >= 2) {
            pendingYear = Number(pair[0])
            pendingMonth = Number(pair[1])
            yearWheel.setup(years.indexOf(pendingYear))
            monthWheel.setup(pendingMonth >= 1 && pendingMonth <= 12 ? pendingMonth - 1 : -1)
        } else {
            pendingYear = 2000
            pendingMonth = 1
            yearWheel.setup(0)
            monthWheel.setup(0)
        }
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
            layoutDirection: drum.order === 1 ? Qt.LeftToRight : Qt.RightToLeft
            SelectorWheel {
                id: yearWheel
                objectName: "yearWheel"
                width: drum.width / 2
                height: parent.height
                looping: true
                focusOnOpen: drum.order === 1
                rows: drum.years.map(y => String(y))
                onTurned: row => { if (row >= 0) drum.pendingYear = drum.years[row] }
                onTapped: drum.commit()
            }
            SelectorWheel {
                id: monthWheel
                objectName: "monthWheel"
                width: drum.width / 2
                height: parent.height
                looping: true
                focusOnOpen: drum.order !== 1
                rows: drum.monthWords
                onTurned: row => { if (row >= 0) drum.pendingMonth = row + 1 }
                onTapped: drum.commit()
            }
        }
    }
}
