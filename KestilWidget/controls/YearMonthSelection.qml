pragma ComponentBehavior: Bound
import QtQuick
import Kestil.Shell
import Kestil.Controls

// A card to step through months or years. With `providerYearMonth` (the key of a [year, month]
// provider) it holds a MonthYearSelector and the arrows step one month; else with
// `providerYear` (the key of a year text provider) a year box over the current year +/- 10 and
// the arrows step one year, held inside that range; with neither the arrows do nothing.
SelectorCard {
    id: control
    property string providerYear: ""
    property string providerYearMonth: ""
    property StateProvider yearProvider: yearRef.provider
    property StateProvider yearMonthProvider: yearMonthRef.provider
    readonly property int firstYear: thisYear - 10
    readonly property int lastYear: thisYear + 10
    property int thisYear: SelectorLogic.currentYear()
    readonly property var yearTexts: SelectorLogic.createDataFromNumber(lastYear, firstYear)

    function step(delta) {
        if (yearMonthProvider) {
            const pair = yearMonthProvider.value
            if (!pair || pair.length < 2)
                return
            yearMonthProvider.value = SelectorLogic.stepMonth(Number(pair[0]), Number(pair[1]), delta)
        } else if (yearProvider) {
            yearProvider.value = SelectorLogic.stepYear(String(yearProvider.value), delta,
                                                        firstYear, lastYear)
        }
    }

    ProviderRef {
        id: yearMonthRef
        key: control.providerYearMonth
    }
    ProviderRef {
        id: yearRef
        key: control.providerYear
    }

    Item {
        width: parent.width
        height: 40
        StdIconButton {
            objectName: "backArrow"
            anchors.left: parent.left
            anchors.leftMargin: 5
            anchors.verticalCenter: parent.verticalCenter
            asset: "assets/icons/chevron_left.svg"
            iconSize: 20
            iconColor: KestilColors.fontBlack
            onClicked: control.step(-1)
        }
        ComponentSlot {
            anchors.centerIn: parent
            sourceComponent: control.providerYearMonth !== "" ? monthMode
                           : control.providerYear !== "" ? yearMode : null
        }
        StdIconButton {
            objectName: "forwardArrow"
            anchors.right: parent.right
            anchors.rightMargin: 5
            anchors.verticalCenter: parent.verticalCenter
            asset: "assets/icons/chevron_right.svg"
            iconSize: 20
            iconColor: KestilColors.fontBlack
            onClicked: control.step(1)
        }
    }

    Component {
        id: monthMode
        MonthYearSelector {
            objectName: "monthYearSelector"
            providerKey: control.providerYearMonth
            firstYear: control.firstYear
            lastYear: control.lastYear
            margin: 5
        }
    }
    Component {
        id: yearMode
        InputSelector {
            objectName: "yearSelector"
            providerKey: control.providerYear
            items: control.yearTexts
            boxWidth: 60
            margin: 5
        }
    }
}
