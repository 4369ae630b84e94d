/*
 * Connects a Qt Quick chart item to the shared chart state and to the painter that computes and
 * draws the chart. The setters store values and call changed(); painting, the read-out list and
 * the touch stops all go through painter(), which copies those values together with the current
 * touch and legend choice, so they work on the same geometry. Touches and taps are written to
 * shared providers and come back through signals, which is how other charts hear of them. The
 * touch provider can be replaced during the view's life, so watchTouch runs at construction and
 * again on each replacement.
 */
#include "KestilWidget/charts/chart_line.h"

#include "KestilWidget/charts/chart_state.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kestil {

namespace {

std::optional<double> optionalNumber(const QVariant& v)
{
    if (v.isNull() || !v.isValid() || !v.canConvert<double>())
        return std::nullopt;
    // A string passes canConvert whatever it holds, so ok decides: "12.5" gives 12.5 and "abc"
    // gives nothing, as do NaN and infinity.
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

template <typename T> QVariant orNull(const std::optional<T>& v)
{
    // A nullptr variant reaches QML as null; an invalid QVariant would arrive there as undefined.
    return v ? QVariant::fromValue(*v) : QVariant::fromValue(nullptr);
}

QVariantMap rectMap(const QRectF& r)
{
    return {{QStringLiteral("x"), r.x()},
            {QStringLiteral("y"), r.y()},
            {QStringLiteral("width"), r.width()},
            {QStringLiteral("height"), r.height()}};
}

} // namespace

// The lambda asks for the provider at each touch instead of keeping one, so a write goes to the
// provider in use at that moment.
ChartLine::ChartLine(QQuickItem* parent)
    : ChartView(parent, [](QPointF at) { lineTimeChartoffsetProvider()->set(at); })
{

    // Every tap publishes its chart's id; this view keeps the last one it heard since it was made.
    connect(updateChartIdProvider(), &StateProvider::valueChanged, this, [this] {
        const QString id = updateChartIdProvider()->get();
        if (id == _tappedChartId)
            return;
        _tappedChartId = id;
        Q_EMIT tappedChartIdChanged();
        update();
    });
    connect(timeChartLegendClickProvider(), &StateProvider::valueChanged, this,
            [this] { update(); });
    connect(&ChartState::instance(), &ChartState::lineOffsetReplaced, this, &ChartLine::watchTouch);
    watchTouch();
}

void ChartLine::watchTouch()
{
    followTouch(lineTimeChartoffsetProvider());
}

void ChartLine::setHours(int hours)
{
    if (_hours == hours)
        return;
    _hours = hours;
    changed();
}

void ChartLine::setStart(const QDateTime& start)
{
    if (_start == start)
        return;
    _start = start;
    changed();
}

void ChartLine::setChartId(const QString& id)
{
    if (_chartId == id)
        return;
    _chartId = id;
    changed();
}

void ChartLine::setIaq(bool iaq)
{
    if (_isIaq == iaq)
        return;
    _isIaq = iaq;
    changed();
}

QVariant ChartLine::leftLabel() const
{
    return orNull(_leftLabel);
}

void ChartLine::setLeftLabel(const QVariant& label)
{
    // Null and undefined clear the label; an empty string is kept as a label that is present.
    _leftLabel = label.isNull() || !label.isValid() ? std::nullopt
                                                    : std::optional<QString>(label.toString());
    changed();
}

QVariant ChartLine::lowerLimit() const
{
    return orNull(_lowerLimit);
}

void ChartLine::setLowerLimit(const QVariant& limit)
{
    _lowerLimit = optionalNumber(limit);
    changed();
}

QVariant ChartLine::upperLimit() const
{
    return orNull(_upperLimit);
}

void ChartLine::setUpperLimit(const QVariant& limit)
{
    _upperLimit = optionalNumber(limit);
    changed();
}

QVariant ChartLine::thresholdColor() const
{
    return orNull(_thresholdColor);
}

void ChartLine::setThresholdColor(const QVariant& color)
{
    _thresholdColor =
        color.isNull() || !color.isValid() ? std::nullopt : std::optional<bool>(color.toBool());
    changed();
}

ChartLinePainter ChartLine::painter(ChartSeries& series) const
{
    ChartLinePainter p(series, _hours, _start);
    p.chartId = _chartId;
    p.pressedOffset = touch();
    p.isIaq = _isIaq;
    p.leftLabel = _leftLabel;
    // With no legend entry chosen the index stays unset, and each line then keeps its own colour.
    if (const std::optional<qint64> index = timeChartLegendClickProvider()->get())
        p.legendIndex = int(*index);
    p.lowerLimit = _lowerLimit;
    p.upperLimit = _upperLimit;
    p.thresholdColor = _thresholdColor;
    p.tappedChartId = _tappedChartId;
    return p;
}

ChartLineLayout ChartLine::currentLayout() const
{
    return painter(drawnSeries()).layout(size());
}

QVariantList ChartLine::readOut() const
{
    QVariantList out;
    for (const ChartLineReadOut& r : currentLayout().readOuts) {
        QStringList rows;
        for (const ChartLineText& t : r.rows)
            rows.append(t.text);
        out.append(QVariantMap{{QStringLiteral("panel"), rectMap(r.panel)},
                               {QStringLiteral("title"), r.title ? r.title->text : QString()},
                               {QStringLiteral("rows"), rows}});
    }
    return out;
}

void ChartLine::paint(QPainter* painter)
{
    if (width() <= 0 || height() <= 0)
        return;
    this->painter(drawnSeries()).paint(painter, size());
}

std::vector<ChartStop> ChartLine::readOutStops() const
{
    const ChartLineLayout l = currentLayout();
    std::vector<ChartStop> stops;
    // The side margins take 88 pixels, so a view no wider than that has no room for slots; the
    // guard also keeps the divisions below off zero.
    if (l.slotCount <= 0 || l._fixedWidth <= 0)
        return stops;
    const double w = l._fixedWidth / l.slotCount;
    std::vector<int> held;
    // Points sit at startX + slot * w, so dividing back and rounding gives the slot despite
    // floating-point error. Several series can hold the same slot, hence the sort and unique
    // below.
    for (const ChartPointProperty& p : l.drawnPoints)
        if (p.offset)
            held.push_back(int(std::lround((p.offset->x() - l.startX) / w)));
    std::sort(held.begin(), held.end());
    held.erase(std::unique(held.begin(), held.end()), held.end());
    for (int i : held) {
        // With w = 6 an ordinary slot reaches from u - 1 to u + 4.9 with its middle at u + 1.95.
        // These ranges must stay equal to the ones tested in ChartLinePainter::_drawOnPressed.
        const double u = l.startX + i * w;
        // The touch ranges of the read-out; the middle of one stays off its neighbours' (an
        // air-quality slot's ends are shared with them).
        const ChartStop stop = _isIaq ? ChartStop{u + w / 2, u, u + w}
                                      : ChartStop{u + (w - 2.1) / 2, u - 1, u + w - 1.1};
        stops.push_back(stop);
    }
    return stops;
}

std::optional<double> ChartLine::readOutAt() const
{
    const std::optional<QPointF> at = touch();
    // A touch at exactly (0, 0) counts as none, as it does in the painter.
    if (!at || *at == QPointF(0, 0) || _chartId != _tappedChartId)
        return std::nullopt;
    const ChartLineLayout l = currentLayout();
    // The painter moves a touch left of the plot to its left edge, except on an air-quality chart;
    // the same is done here so that both name the same slot.
    return !_isIaq && at->x() < l.startX ? l.startX : at->x();
}

void ChartLine::pressing()
{
    // A tap. The id goes out twice, empty first, so a second tap on the same chart is heard.
    updateChartIdProvider()->set(QString());
    updateChartIdProvider()->set(_chartId);
}

} // namespace kestil
