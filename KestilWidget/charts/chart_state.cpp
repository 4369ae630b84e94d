/*
 * Creates the shared chart state on first use and hands out the same providers afterwards. Each
 * provider is a child of the ChartState singleton, which also emits the signals when a touch
 * provider is replaced. Legend taps go through legendClick(), which updates the global selection
 * first and then copies it to its provider.
 */
#include "KestilWidget/charts/chart_state.h"

#include <QJSEngine>

namespace kestil {

std::optional<int> legendClickIndex;

namespace {

PointProvider* touchAtOrigin()
{
    return new PointProvider(QPointF(0, 0), &ChartState::instance());
}

// Returns a reference to the static pointer itself, so replaceTouch() can swap the provider and
// later calls get the new one.
PointProvider*& currentLineOffset()
{
    static PointProvider* provider = touchAtOrigin();
    return provider;
}

PointProvider*& currentBarOffset()
{
    static PointProvider* provider = touchAtOrigin();
    return provider;
}

// Puts a new touch at (0, 0) in `current`'s place and tells the views through `replaced`.
PointProvider* replaceTouch(PointProvider*& current, void (ChartState::*replaced)())
{
    PointProvider* old = current;
    // Swapped before the signal, so a view that asks for the current provider in its handler
    // already gets the new one.
    current = touchAtOrigin();
    Q_EMIT(ChartState::instance().*replaced)();
    // Views may still hold the old one until they heard of the new.
    old->deleteLater();
    return current;
}

} // namespace

PointProvider* lineTimeChartoffsetProvider()
{
    return currentLineOffset();
}

PointProvider* installLineTimeChartoffsetProvider()
{
    return replaceTouch(currentLineOffset(), &ChartState::lineOffsetReplaced);
}

TextProvider* updateChartIdProvider()
{
    static TextProvider* provider = new TextProvider(QString(), &ChartState::instance());
    return provider;
}

PointProvider* barChartOffsetProvider()
{
    return currentBarOffset();
}

PointProvider* installBarChartOffsetProvider()
{
    return replaceTouch(currentBarOffset(), &ChartState::barOffsetReplaced);
}

OptionalIntProvider* timeChartLegendClickProvider()
{
    static OptionalIntProvider* provider =
        new OptionalIntProvider(legendClickIndex, &ChartState::instance());
    return provider;
}

void legendClick(int index)
{
    // An empty selection equals no index, so taps on 2, 2 and 3 give 2, none and 3.
    if (legendClickIndex == index)
        legendClickIndex.reset();
    else
        legendClickIndex = index;
    timeChartLegendClickProvider()->set(legendClickIndex);
}

ChartState& ChartState::instance()
{
    static ChartState* state = new ChartState;
    return *state;
}

ChartState* ChartState::create(QQmlEngine*, QJSEngine*)
{
    ChartState* state = &instance();
    // C++ code and other engines use this same object, so a QML engine must not take ownership and
    // delete it on shutdown.
    QJSEngine::setObjectOwnership(state, QJSEngine::CppOwnership);
    return state;
}

} // namespace kestil
