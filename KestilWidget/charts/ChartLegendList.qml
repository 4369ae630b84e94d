import QtQuick
import Kestil.Charts

// The named series of a chart as cards in a wrapping row. A tap on an entry selects its series
// in every chart of the process (the others fade), a second tap clears the selection. The
// entries look the same selected or not.
Flow {
    id: legend
    // The page's series list, the one its chart draws.
    property ChartSeriesList series
    readonly property alias entries: entries

    Repeater {
        id: entries
        model: legend.series ? legend.series.legendEntries : []

        ChartLegend {
            required property var modelData
            objectName: "chartLegend" + modelData.index
            color: modelData.color
            name: modelData.name
            onTapped: ChartState.legendTap(modelData.index)
        }
    }
}
