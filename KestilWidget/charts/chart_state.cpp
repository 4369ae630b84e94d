#include "KestilWidget/charts/chart_state.h"

#include <QJSEngine>

namespace kestil {

std::optional<int> legendClickIndex;

namespace {

PointProvider*& currentLineOffset()
{
    static PointProvider* provider = new PointProvider(QPointF(0, 0), &ChartState::instance());
    return provider;
}

} // namespace

PointProvider* lineTimeChartoffsetProvider()
{
    return currentLineOffset();
}

PointProvider* installLineTimeChartoffsetProvider()
{
    PointProvider*& current = currentLineOffset();
    PointProvider* old = current;
    current = new PointProvider(QPointF(0, 0), &ChartState::instance());
    Q_EMIT ChartState::instance().lineOffsetReplaced();
    // Views may still hold the old one until they heard of the new.
    old->deleteLater();
    return current;
}

TextProvider* updateChartIdProvider()
{
    static TextProvider* provider = new TextProvider(QString(), &ChartState::instance());
    return provider;
}

namespace {

PointProvider*& currentBarOffset()
{
    static PointProvider* provider = new PointProvider(QPointF(0, 0), &ChartState::instance());
    return provider;
}

} // namespace

PointProvider* barChartOffsetProvider()
{
    return currentBarOffset();
}

PointProvider* installBarChartOffsetProvider()
{
    PointProvider*& current = currentBarOffset();
    PointProvider* old = current;
    current = new PointProvider(QPointF(0, 0), &ChartState::instance());
    Q_EMIT ChartState::instance().barOffsetReplaced();
    old->deleteLater();
    return current;
}

OptionalIntProvider* timeChartLegendClickProvider()
{
    static OptionalIntProvider* provider =
        new OptionalIntProvider(legendClickIndex, &ChartState::instance());
    return provider;
}

void legendClick(int index)
{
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
    QJSEngine::setObjectOwnership(state, QJSEngine::CppOwnership);
    return state;
}

} // namespace kestil
