#pragma once
// The touch and selection state every chart of the process shares, in providers made on first
// use that live as long as the process: the touched point of the line charts (replaceable, to
// forget an old touch), the line chart tapped last, the touched point of the bar charts and the
// selected legend entry.

#include "KestilLib/state_provider.h"

#include <QObject>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace kestil {

// The current touch provider of the line charts.
PointProvider* lineTimeChartoffsetProvider();
// Installs a new touch provider at (0, 0) and returns it; charts follow the new one.
PointProvider* installLineTimeChartoffsetProvider();
TextProvider* updateChartIdProvider();
// The current touch provider of the bar charts; every new bar chart view installs a new one at
// (0, 0), so new data starts without a read-out.
PointProvider* barChartOffsetProvider();
PointProvider* installBarChartOffsetProvider();
OptionalIntProvider* timeChartLegendClickProvider();

// The last legend selection; always the provider's value after a tap.
extern std::optional<int> legendClickIndex;
// A tap on legend entry `index`: selects it, or clears the selection when it was selected.
void legendClick(int index);

// The same state for QML, and the signal of a replaced touch provider.
class ChartState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(kestil::PointProvider* lineOffset READ lineOffset NOTIFY lineOffsetReplaced)
    Q_PROPERTY(kestil::TextProvider* tappedChartId READ tappedChartId CONSTANT)
    Q_PROPERTY(kestil::PointProvider* barOffset READ barOffset NOTIFY barOffsetReplaced)
    Q_PROPERTY(kestil::OptionalIntProvider* legendSelection READ legendSelection CONSTANT)

public:
    static ChartState& instance();
    static ChartState* create(QQmlEngine*, QJSEngine*);

    PointProvider* lineOffset() const { return lineTimeChartoffsetProvider(); }
    TextProvider* tappedChartId() const { return updateChartIdProvider(); }
    PointProvider* barOffset() const { return barChartOffsetProvider(); }
    OptionalIntProvider* legendSelection() const { return timeChartLegendClickProvider(); }

    Q_INVOKABLE void legendTap(int index) { legendClick(index); }

Q_SIGNALS:
    void lineOffsetReplaced();
    void barOffsetReplaced();

private:
    ChartState() = default;
};

} // namespace kestil
