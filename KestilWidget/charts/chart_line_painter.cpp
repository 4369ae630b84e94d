/*
 * Turns chart series into a layout of strokes, texts, paths and dots, then paints that layout.
 * layout() fills one ChartLineLayout in stages that build on each other: slot length and
 * second-axis series, plot borders and value ranges, point positions, axes, line colours,
 * read-out, right axis. Samples are placed by time slot, and a slot's x comes from slotX alone,
 * which lets the read-out find its points by exact comparison. paintLayout then draws from the
 * finished layout without going back to the series, so what callers read from a layout is what
 * gets painted.
 */
#include "KestilWidget/charts/chart_line_painter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QTimeZone>
#include <QVarLengthArray>
#include <cmath>
#include <map>

namespace kestil {

namespace {

using chart_color::faded;
using chart_color::withAlpha;

const QColor kBlack(0xFF000000);
const QColor kRed(0xFFF44336);
const QColor kYellow(0xFFFFEB3B);
const QColor kIaqPanel(0xFFE0E0E0);
const QColor kPanel(0xFFEEEEEE);
constexpr int kGridAlpha = 51;

// Measures with the font that paintLayout later rebuilds from the stored pixel size, so the box
// fits the text as drawn.
ChartLineText textAt(const QString& text, QPointF topLeft, double minWidth, QColor color,
                     int pixelSize, bool centred)
{
    return chartTextAt(ChartLinePainter::font(pixelSize), text, topLeft, minWidth, color, centred);
}

QString oneLine(const QDateTime& t)
{
    return t.toString(QStringLiteral("HH mm"));
}

// 5 March 14:30 gives "14 30", then "03 -05". The closing line break counts as a third, empty line
// when chartTextAt sizes the box.
QString twoLines(const QDateTime& t)
{
    return t.toString(QStringLiteral("HH mm\nMM -dd\n"));
}

// Milliseconds from 1970-01-01 00:00 of a wall-clock date and time, as if it were UTC.
qint64 wallMs(QDate date, int hour, int minute, int second)
{
    constexpr qint64 epochDay = 2440588; // Julian day of 1970-01-01
    // toJulianDay is 64 bits wide, which carries the whole sum past the int range: 1970-01-02
    // 01:00:00 gives (86400 + 3600) * 1000 = 90000000.
    return ((date.toJulianDay() - epochDay) * 86400 + hour * 3600 + minute * 60 + second) * 1000;
}

// Finds the slot whose start a sample label names, reading each label once: the label's local
// instant minus the chart start, divided by the slot length.
class SlotClock
{
public:
    SlotClock(const QDateTime& start, int slotMinutes, int slotCount)
        : _start(start), _startMs(start.toMSecsSinceEpoch()), _slotMs(qint64(slotMinutes) * 60000),
          _slots(slotCount)
    {
        // Without an offset change inside the chart, a label's instant is its wall clock less
        // the start's offset; a label outside the chart can land inside only across a change.
        const QDateTime end = start.addMSecs(_slotMs * slotCount);
        _offsetMs = qint64(start.offsetFromUtc()) * 1000;
        _fixedOffset = end.offsetFromUtc() == start.offsetFromUtc();
    }

    // Returns -1 for a label that is malformed, falls between two slots or lies outside the chart.
    // With a start at 00:00 and slots of 10 minutes, a label for 01:30 the same day is 5400000 ms
    // after the start and gives slot 9, while 01:35 leaves a remainder and gives -1.
    int slotOf(const QString& label) const
    {
        // "yyyyMMdd" and a time of day "HHmm" or "HHmmss" (none: midnight).
        const int count = int(label.size());
        if (_slots <= 0 || (count != 8 && count != 12 && count != 14))
            return -1;
        // Room for the longest accepted label; the length check above keeps the loop inside it.
        int digits[14];
        for (int i = 0; i < count; ++i) {
            const QChar c = label[i];
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return -1;
            digits[i] = c.unicode() - '0';
        }
        const auto number = [&](int at, int n) {
            int v = 0;
            for (int i = at; i < at + n; ++i)
                v = v * 10 + digits[i];
            return v;
        };
        const QDate date(number(0, 4), number(4, 2), number(6, 2));
        const int hour = count > 8 ? number(8, 2) : 0;
        const int minute = count > 8 ? number(10, 2) : 0;
        const int second = count > 12 ? number(12, 2) : 0;
        if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
            return -1;
        qint64 instant;
        // Plain arithmetic is enough while the offset is fixed, and spares building a QDateTime
        // for each sample.
        if (_fixedOffset) {
            instant = wallMs(date, hour, minute, second) - _offsetMs;
        } else {
            const QTime time(hour, minute, second);
            // The label is read in the start's own time zone, so the zone rules supply the offset
            // that applies at that moment.
            const QDateTime local = _start.timeSpec() == Qt::LocalTime
                                        ? QDateTime(date, time)
                                        : QDateTime(date, time, _start.timeZone());
            if (!local.isValid())
                return -1;
            instant = local.toMSecsSinceEpoch();
        }
        const qint64 since = instant - _startMs;
        // The sign is tested first, because a negative multiple of the slot length would also
        // leave no remainder.
        if (since < 0 || since % _slotMs != 0 || since / _slotMs >= _slots)
            return -1;
        return int(since / _slotMs);
    }

private:
    QDateTime _start;
    qint64 _startMs;
    qint64 _slotMs;
    int _slots;
    qint64 _offsetMs = 0;
    bool _fixedOffset = true;
};

// The slot that starts `minutes` after the chart's start; -1 between slots or outside.
int slotAfter(int minutes, int slotMinutes, int slotCount)
{
    // With slots of 10 minutes, 50 gives slot 5 and 55 gives -1. The zero test comes before the
    // remainder, which would otherwise divide by zero.
    if (minutes < 0 || slotMinutes <= 0 || minutes % slotMinutes != 0 ||
        minutes / slotMinutes >= slotCount)
        return -1;
    return minutes / slotMinutes;
}

// The left edge of slot j, so the last slot starts one slot width before endX. With a plot 720
// wide and 144 slots, slot 3 is at startX + 15. Needs slotCount above zero; callers get here only
// with a slot in hand. _drawOnPressed compares these results with ==, so points and touches must
// both use this expression.
double slotX(const ChartLineLayout& l, int j)
{
    return l.startX + l._fixedWidth / l.slotCount * j;
}

bool present(const std::optional<double>& v)
{
    return v && std::isfinite(*v);
}

// Opaque series lines, 2 wide with round ends. QPainter's stroker spends most of a chart's
// paint on the joins of a polyline; the lines go as separate segments with square caps instead,
// which cover the joins, and a disc at each end of a stretch.
void drawStretches(QPainter* painter, const std::vector<QPolygonF>& stretches, QColor color)
{
    // Each stretch must hold at least two points, since the code below takes its first and last
    // segment; initPath drops shorter ones.
    constexpr double width = 2;
    QVarLengthArray<QLineF, 512> segments;
    for (const QPolygonF& stretch : stretches) {
        for (qsizetype k = 1; k < stretch.size(); ++k)
            segments.append(QLineF(stretch[k - 1], stretch[k]));
    }
    // The square caps of the stretch ends are drawn back by half the width, so that the end
    // discs make them round.
    std::size_t at = 0;
    for (const QPolygonF& stretch : stretches) {
        // A stretch of m points gave m - 1 segments, so its last one is at + m - 2. With two
        // points, first and last are the same segment and both trims apply to it: a length of 10
        // becomes 9, then 8, centred on the original.
        QLineF& first = segments[qsizetype(at)];
        QLineF& last = segments[qsizetype(at + std::size_t(stretch.size()) - 2)];
        // A segment no longer than the trim is left as it is, which avoids turning it round and
        // dividing by a zero length.
        if (first.length() > width / 2)
            first.setP1(first.pointAt(width / 2 / first.length()));
        if (last.length() > width / 2)
            last.setP2(last.pointAt(1 - width / 2 / last.length()));
        at += std::size_t(stretch.size()) - 1;
    }
    painter->setPen(QPen(color, width, Qt::SolidLine, Qt::SquareCap));
    painter->drawLines(segments.constData(), int(segments.size()));
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    for (const QPolygonF& stretch : stretches) {
        painter->drawEllipse(stretch.front(), width / 2, width / 2);
        painter->drawEllipse(stretch.back(), width / 2, width / 2);
    }
}

} // namespace

// The box is as wide as the widest line or minWidth, whichever is larger, and one line height tall
// per line. Centred text therefore centres on the minWidth box as long as it fits, and beyond that
// grows to the right of topLeft. The font must have its size set in pixels, because pixelSize() is
// stored for painting.
ChartLineText chartTextAt(const QFont& font, const QString& text, QPointF topLeft, double minWidth,
                          QColor color, bool centred)
{
    const QFontMetricsF metrics(font);
    const QStringList lines = text.split(QLatin1Char('\n'));
    double width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    const QRectF box(topLeft, QSizeF(std::max(minWidth, width), metrics.height() * lines.size()));
    return {text, box, color, font.pixelSize(), centred};
}

// Negative hours become 0, which leads to no slots and so no points, instead of negative array
// sizes in initPath.
ChartLinePainter::ChartLinePainter(ChartSeries& series, int hours, QDateTime start)
    : _series(series), _hours(std::max(0, hours)), _start(std::move(start))
{}

QFont ChartLinePainter::font(int pixelSize)
{
    QFont f(QStringLiteral("Poppins"));
    f.setPixelSize(pixelSize);
    return f;
}

ChartLineLayout ChartLinePainter::layout(QSizeF size) const
{
    // A limit or touch that is not finite would carry NaN into every position: it is left out.
    const bool badUpper = upperLimit && !std::isfinite(*upperLimit);
    const bool badLower = lowerLimit && !std::isfinite(*lowerLimit);
    const bool badTouch =
        pressedOffset && !(std::isfinite(pressedOffset->x()) && std::isfinite(pressedOffset->y()));
    if (badUpper || badLower || badTouch) {
        // The method is const, so the bad values are dropped from a copy. The copy has none left,
        // so the recursion goes one level deep.
        ChartLinePainter sound = *this;
        if (badUpper)
            sound.upperLimit.reset();
        if (badLower)
            sound.lowerLimit.reset();
        if (badTouch)
            sound.pressedOffset.reset();
        return sound.layout(size);
    }
    ChartLineLayout l;
    l.size = size;
    // The order matters: initBorder needs secondIndex, initPath needs the slot length, borders and
    // ranges, _drawLine needs one path entry per series, and _drawOnPressed needs the drawn
    // points.
    initValue(l);
    initBorder(l, size);
    initPath(l);
    _drawXy(l);
    _drawLine(l);
    if (chartId == tappedChartId)
        _drawOnPressed(l);
    _drawRightLine(l);
    return l;
}

// Longer periods get longer slots, which keeps the slot count level: 24 hours at 10 minutes and 48
// hours at 20 both give 144, and 168 hours at 60 give 168.
void ChartLinePainter::initValue(ChartLineLayout& l) const
{
    if (isIaq)
        l.slotMinutes = 5;
    else if (_hours == 24)
        l.slotMinutes = 10;
    else if (_hours == 48)
        l.slotMinutes = 20;
    else if (_hours == 168)
        l.slotMinutes = 60;
    else
        l.slotMinutes = 5;
    // If several series are flagged, the last one becomes secondIndex and gives the right axis its
    // colour.
    for (std::size_t i = 0; i < _series.size(); ++i)
        if (_series[i].flagged())
            l.secondIndex = int(i);
}

void ChartLinePainter::initBorder(ChartLineLayout& l, QSizeF size) const
{
    // y grows downwards, so startY is the bottom of the plot and endY the top. A view of 400 by
    // 300 gets x from 40 to 352 and y from 252 to 48, a plot of 312 by 204.
    l.startX = 40;
    l.endX = size.width() - 48;
    l.startY = size.height() - 48;
    l.endY = 48;
    l._fixedHeight = l.startY - l.endY;
    l._fixedWidth = l.endX - l.startX;
    l.maxMin = calculateLineMaxMin(_series, false, upperLimit, lowerLimit);
    l.drawnMaxMin = widenedRange(l.maxMin);
    // This stands before yNum is replaced below, so both calculateYnum calls receive the layout's
    // initial yNum.
    if (l.secondIndex) {
        l.secondMaxMin = calculateLineMaxMin(_series, true, upperLimit, lowerLimit);
        l.drawnSecondMaxMin = widenedRange(l.secondMaxMin);
        l.secondYNum = calculateYnum(l.drawnSecondMaxMin, l.yNum);
    }
    l.yNum = calculateYnum(l.drawnMaxMin, l.yNum);
}

// Places each sample that falls on a slot and has a finite value, and cuts each series into
// stretches of joined points. Flagged series are scaled to the second range, the others to the
// first.
void ChartLinePainter::initPath(ChartLineLayout& l) const
{
    l.slotCount = _hours * 60 / l.slotMinutes;
    l.paths.clear();
    l.drawnPoints.clear();
    const int n = l.slotCount;
    const SlotClock clock(_start, l.slotMinutes, n);
    const double unit = l._fixedHeight / l.yNum;
    std::vector<int> slotOf, order, firstOfSlot;
    for (const ChartProperty& series : _series) {
        std::vector<QPolygonF> stretches;
        const std::size_t count = series.points.size();
        // Samples in slot order, then list order: a counting sort over the slots.
        slotOf.assign(count, -1);
        // One entry more than there are slots: counts go one place to the right, so that the
        // running sum turns them into the start position of each slot.
        firstOfSlot.assign(std::size_t(n) + 1, 0);
        for (std::size_t k = 0; k < count; ++k) {
            const ChartPoint& point = series.points[k];
            // Minutes, when given, win over the label, which then needs no parsing.
            slotOf[k] = point.minutes ? slotAfter(*point.minutes, l.slotMinutes, n)
                                      : clock.slotOf(point.label);
            if (slotOf[k] >= 0)
                ++firstOfSlot[std::size_t(slotOf[k]) + 1];
        }
        for (int j = 0; j < n; ++j)
            firstOfSlot[std::size_t(j) + 1] += firstOfSlot[std::size_t(j)];
        // The last entry now holds the number of samples with a slot. For slots 2, 0, 2 out of
        // three the sums are 0, 1, 1, 3, and the loop below fills the order 1, 0, 2: slot 0 first,
        // then the two samples of slot 2 as listed.
        order.assign(std::size_t(firstOfSlot[std::size_t(n)]), 0);
        for (std::size_t k = 0; k < count; ++k)
            if (slotOf[k] >= 0)
                order[std::size_t(firstOfSlot[std::size_t(slotOf[k])]++)] = int(k);

        const ChartRange& range = series.flagged() ? l.drawnSecondMaxMin : l.drawnMaxMin;
        const double min = range[1];
        const double step = (range[0] - range[1]) / l.yNum;
        bool started = false;
        for (int k : order) {
            const ChartPoint& point = series.points[std::size_t(k)];
            if (!present(point.value))
                continue;
            const int j = slotOf[std::size_t(k)];
            // With a range of 0 to 100, five steps and a height of 200, a step is worth 20 and
            // measures 40 pixels, so the value 50 lies 2.5 * 40 = 100 above startY.
            const QPointF at(slotX(l, j), l.startY - (*point.value - min) / step * unit);
            l.drawnPoints.push_back({at, point.value, series.color, std::nullopt, point.label});
            // A point joins the one drawn before it only if its neighbour in the sample list, not
            // in slot order, has a value. Values 3, none, 5, 6 in successive slots therefore give
            // a lone 3 and a line from 5 to 6, whereas slots with no sample at all are bridged.
            const bool joined =
                started && j != 0 && k > 0 && present(series.points[std::size_t(k) - 1].value);
            if (!joined)
                stretches.emplace_back();
            stretches.back().append(at);
            started = true;
        }
        // A point that nothing joins shows no line.
        std::erase_if(stretches, [](const QPolygonF& stretch) { return stretch.size() < 2; });
        // Pushed even when empty, so that paths[i] keeps belonging to _series[i]. Lone points lose
        // their stretch but stay in drawnPoints, where the read-out still finds them.
        l.paths.push_back(std::move(stretches));
    }
}

void ChartLinePainter::_drawXy(ChartLineLayout& l) const
{
    // The frame reaches 16 above the plot, so the highest axis value does not lie on its upper
    // edge.
    const double top = l.endY - 16;
    l.lines.push_back({{l.startX, l.startY, l.endX, l.startY}, kBlack});
    l.lines.push_back({{l.startX, l.startY, l.startX, top}, kBlack});
    l.lines.push_back({{l.startX, top, l.endX, top}, kBlack});
    l.lines.push_back({{l.endX, l.startY, l.endX, top}, kBlack});
    drawRuler(l);
}

void ChartLinePainter::drawRuler(ChartLineLayout& l) const
{
    if (leftLabel)
        l.texts.push_back(textAt(*leftLabel, {l.startX - 32, l.endY - 40}, 20, kBlack, 12, true));
    // Without series only the frame and the left label are laid out.
    if (_series.empty())
        return;
    const QColor grid = withAlpha(kBlack, kGridAlpha);
    const double top = l.endY - 16;
    const auto gridAndTick = [&](double x) {
        l.lines.push_back({{x, l.startY, x, top}, grid});
        l.lines.push_back({{x, l.startY, x, l.startY - 10}, grid});
    };
    const auto timeLabel = [&](const QString& text, double left, double topY) {
        l.texts.push_back(textAt(text, {left, topY}, 40, kBlack, 12, true));
    };

    // An air-quality chart gets time labels without vertical grid lines. Other charts get both,
    // but only for 6, 12, 24, 48 or 168 hours; any other period has no time axis.
    const int h = _hours;
    if (isIaq) {
        if (h <= 3) {
            // One label per hour, each box 40 wide and moved left by 20 to centre on its hour.
            for (int i = 0; i <= h; ++i) {
                // With no hours the one label stands at the left end.
                const double x = h == 0 ? l.startX : l.startX + i * l._fixedWidth / h;
                timeLabel(oneLine(_start.addSecs(qint64(i) * 3600)), x - 20, l.startY + 16);
            }
        } else {
            for (int i = 0; i <= 4; ++i) {
                // Quarters of the period in minutes, computed in floating point because they need
                // not be whole hours: for 5 hours the second label is 75 minutes after the start.
                const qint64 minutes = std::llround(h / 4.0 * i * 60);
                timeLabel(oneLine(_start.addSecs(minutes * 60)),
                          l.startX + i * l._fixedWidth / 4 - 20, l.startY + 16);
            }
        }
    } else if (h == 6 || h == 12 || h == 24 || h == 48) {
        const auto hoursLater = [&](qint64 hours, qint64 minutes = 0) {
            return _start.addSecs(hours * 3600 + minutes * 60);
        };
        for (int i = 0; i <= 4; ++i) {
            const double x = l.startX + i * l._fixedWidth / 4;
            QString text;
            switch (i) {
            case 0:
                text = twoLines(_start);
                break;
            case 1:
                // A quarter of 6 hours is an hour and a half, which h / 4 would cut to 1; the
                // other periods divide evenly by 4.
                text = oneLine(h == 6 ? hoursLater(1, 30) : hoursLater(h / 4));
                break;
            case 2:
                // Each branch is the middle of the period: 24 hours for 48, and 3, 6 or 12 for the
                // shorter ones. Only the 48-hour chart repeats the date here.
                text = h > 24 ? twoLines(hoursLater(h - 24)) : oneLine(hoursLater(h - h / 2));
                break;
            case 3:
                text = oneLine(h == 6 ? hoursLater(4, 30) : hoursLater(3 * (h / 4)));
                break;
            default:
                text = h > 12 ? twoLines(hoursLater(h)) : oneLine(hoursLater(h));
                break;
            }
            timeLabel(text, x - (i % 2 == 0 ? 21 : 20), l.startY + 8);
            gridAndTick(x);
        }
    } else if (h == 168) {
        for (int i = 0; i <= 7; ++i) {
            const double x = l.startX + i * l._fixedWidth / 7;
            // addDays steps by calendar day, so each label keeps the start's time of day even if
            // the UTC offset changes during the week.
            timeLabel(twoLines(_start.addDays(i)), x - 20, l.startY + 16);
            gridAndTick(x);
        }
    }

    // The left value axis.
    const int n = l.yNum;
    // Ranges hold the maximum first and the minimum second.
    const double max = l.drawnMaxMin[0], min = l.drawnMaxMin[1];
    for (int i = 0; i <= n; ++i) {
        const double y = l.startY - l._fixedHeight / n * i;
        l.texts.push_back(textAt(chart_text::valueLabel(min + (max - min) / n * i),
                                 {l.startX - 40, y - 8}, 40, kBlack, 12, true));
        // With more than five steps only the odd ones get a line across the plot, so eight steps
        // give lines at 1, 3, 5 and 7. Each step still gets its value and a short tick.
        if (n <= 5 || i % 2 == 1)
            l.lines.push_back({{l.startX, y, l.endX, y}, grid});
        l.lines.push_back({{l.startX, y, l.startX + 10, y}, grid});
    }

    // The same mapping as in initPath, using the left range, so a limit lies level with left-axis
    // points of that value.
    const double step = (max - min) / n, unit = l._fixedHeight / n;
    const auto threshold = [&](double limit, QColor color) {
        const double y = l.startY - (limit - min) / step * unit;
        l.lines.push_back({{l.startX, y, l.endX, y}, color});
    };
    // The upper limit is red only when thresholdColor is present and true; the lower one is yellow
    // in either case.
    if (upperLimit)
        threshold(*upperLimit, thresholdColor.value_or(false) ? kRed : kYellow);
    if (lowerLimit)
        threshold(*lowerLimit, kYellow);
}

void ChartLinePainter::_drawLine(ChartLineLayout& l) const
{
    l.pathColors.clear();
    for (std::size_t i = 0; i < l.paths.size(); ++i) {
        const QColor color = _series[i].color;
        // An index that matches no series fades them all.
        l.pathColors.push_back(!legendIndex || *legendIndex == int(i) ? color : faded(color, 0.2));
    }
}

// Adds a read-out for each touched slot that holds at least one drawn point; a touch on an empty
// slot shows nothing.
void ChartLinePainter::_drawOnPressed(ChartLineLayout& l) const
{
    if (!pressedOffset || _series.empty() || *pressedOffset == QPointF(0, 0))
        return;
    const int n = l.slotCount;
    if (n <= 0)
        return;
    double touchX = pressedOffset->x();
    if (!isIaq && touchX < l.startX)
        touchX = l.startX;
    const double w = l._fixedWidth / n;
    for (int i = 0; i < n; ++i) {
        const double u = l.startX + i * w;
        // With startX = 40 and w = 6, ordinary slots cover 39 to 44.9, then 45 to 50.9, and never
        // overlap. Air-quality slots include both ends, so a touch exactly on a shared end matches
        // two slots. ChartLine::readOutStops repeats these ranges.
        const bool touched =
            isIaq ? touchX >= u && touchX <= u + w : touchX >= u - 1 && touchX <= u + w - 1.1;
        if (!touched)
            continue;
        const double x = slotX(l, i);
        std::vector<const ChartPointProperty*> entries;
        for (const ChartPointProperty& p : l.drawnPoints)
            if (p.offset && p.offset->x() == x)
                entries.push_back(&p);
        if (entries.empty())
            continue;

        ChartLineReadOut readOut;
        const double height = isIaq ? entries.size() * 25.0 + 10 : entries.size() * 30.0 + 11;
        const double margin = (l._fixedHeight - height) / 2;
        // The panel goes to the middle of the half that is not touched, so it keeps away from the
        // finger.
        const double centre = touchX <= l.startX + l._fixedWidth / 2
                                  ? l.startX + l._fixedWidth * 3 / 4
                                  : l.startX + l._fixedWidth / 4;
        // Equal margins centre the panel vertically: two entries on an ordinary chart need 71,
        // which in a plot 204 high leaves 66.5 above and below.
        readOut.panel =
            QRectF(QPointF(centre - 50, l.endY + margin), QPointF(centre + 50, l.startY - margin));
        readOut.color = faded(isIaq ? kIaqPanel : kPanel, 0.9);
        const double left = readOut.panel.left(), top = readOut.panel.top();
        // Drawn points are stored series by series, so the title comes from the first series with
        // a point in this slot.
        const QString label = entries.front()->label.value_or(QString());
        if (!isIaq) {
            // A label too short for the title ends the read-out after its panel.
            if (label.size() < 12) {
                l.readOuts.push_back(readOut);
                return;
            }
            // "202403051430" becomes "03-05 14:30"; the year and any seconds are left out.
            const QString title = label.mid(4, 2) + QLatin1Char('-') + label.mid(6, 2) +
                                  QLatin1Char(' ') + label.mid(8, 2) + QLatin1Char(':') +
                                  label.mid(10, 2);
            readOut.title = textAt(title, {left, top + 10}, w, kBlack, 14, false);
        }
        std::vector<ChartLineDot> onLines;
        for (std::size_t k = 0; k < entries.size(); ++k) {
            const ChartPointProperty& e = *entries[k];
            // Rows are 20 apart and start lower on an ordinary chart, where the title takes the
            // space above them.
            const double rowDotY = top + (isIaq ? 17 : 40) + 20.0 * k;
            const double rowTextY = top + (isIaq ? 10 : 30) + 20.0 * k;
            readOut.dots.push_back({{left + 10, rowDotY}, e.color});
            onLines.push_back({*e.offset, e.color});
            readOut.rows.push_back(textAt(chart_text::shortest(e.value.value_or(0)),
                                          {left + 25, rowTextY}, w, e.color, 14, false));
        }
        // The dots on the lines follow those beside the rows, so they are painted over them where
        // the two meet.
        readOut.dots.insert(readOut.dots.end(), onLines.begin(), onLines.end());
        l.readOuts.push_back(std::move(readOut));
    }
}

void ChartLinePainter::_drawRightLine(ChartLineLayout& l) const
{
    if (!l.secondYNum || !l.secondIndex)
        return;
    // The right axis has a step count of its own, while initPath scales flagged points with yNum.
    // They still agree, because the step count cancels out there: a point's height depends only on
    // its share of the range and the plot height.
    const int k = calculateYnum(l.drawnSecondMaxMin, 4);
    l.rightYNum = k;
    const QColor color = _series[std::size_t(*l.secondIndex)].color;
    const double max = l.drawnSecondMaxMin[0], min = l.drawnSecondMaxMin[1];
    for (int i = 0; i <= k; ++i) {
        const double b = l._fixedHeight / k * i;
        // The lowest value gets its label without a tick.
        if (i > 0)
            l.lines.push_back({{l.endX + 5, l.startY - b, l.endX + 16, l.startY - b}, color});
        l.texts.push_back(textAt(chart_text::valueLabel(min + (max - min) / k * i),
                                 {l.endX + 20, l.startY - b - 6}, 20, color, 12, true));
    }
}

void ChartLinePainter::paint(QPainter* painter, QSizeF size) const
{
    paintLayout(painter, layout(size));
}

// The drawing order sets what covers what: grid and limits, texts, faded lines, full-colour lines,
// and the read-out on top. save and restore hand the painter back with the state it came with.
void ChartLinePainter::paintLayout(QPainter* painter, const ChartLineLayout& l)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setLayoutDirection(Qt::LeftToRight);
    const auto drawText = [painter](const ChartLineText& t) {
        painter->setFont(font(t.pixelSize));
        painter->setPen(t.color);
        painter->drawText(t.box, Qt::AlignTop | (t.centred ? Qt::AlignHCenter : Qt::AlignLeft),
                          t.text);
    };
    const auto drawDot = [painter](const ChartLineDot& d) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(d.color);
        painter->drawEllipse(d.centre, d.radius, d.radius);
    };
    for (const ChartLineStroke& s : l.lines) {
        painter->setPen(QPen(s.color, s.width, Qt::SolidLine, Qt::RoundCap));
        painter->drawLine(s.line);
    }
    for (const ChartLineText& t : l.texts)
        drawText(t);
    // Translucent lines (faded by the legend) would show the overlapping segment ends darker:
    // they are drawn opaque into a layer that goes over the chart at their alpha, under the
    // opaque lines.
    std::map<int, std::vector<std::size_t>> translucent;
    // Lines are grouped by alpha because opacity applies to a layer as a whole, so each alpha
    // needs a layer of its own.
    for (std::size_t i = 0; i < l.paths.size(); ++i)
        if (l.pathColors[i].alpha() != 255)
            translucent[l.pathColors[i].alpha()].push_back(i);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    for (const auto& [alpha, indices] : translucent) {
        // Sized in device pixels to stay sharp on dense screens: a 400 by 300 chart at ratio 2
        // gets 800 by 600. A null image, from an empty size or a failed allocation, ends the faded
        // lines while the opaque ones are still drawn.
        QImage layer((l.size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        if (layer.isNull())
            break;
        // With the ratio set, the layer painter takes the same logical coordinates as the layout,
        // so the paths need no scaling.
        layer.setDevicePixelRatio(ratio);
        layer.fill(Qt::transparent);
        QPainter layerPainter(&layer);
        layerPainter.setRenderHint(QPainter::Antialiasing);
        for (std::size_t i : indices) {
            QColor opaque = l.pathColors[i];
            opaque.setAlpha(255);
            drawStretches(&layerPainter, l.paths[i], opaque);
        }
        // Painting on the layer has to be finished before the image is drawn onto the chart.
        layerPainter.end();
        painter->setOpacity(alpha / 255.0);
        painter->drawImage(QRectF(QPointF(0, 0), l.size), layer);
        painter->setOpacity(1);
    }
    for (std::size_t i = 0; i < l.paths.size(); ++i)
        if (l.pathColors[i].alpha() == 255)
            drawStretches(painter, l.paths[i], l.pathColors[i]);
    for (const ChartLineReadOut& r : l.readOuts) {
        // The panel is filled first, since its title, dots and rows lie inside it.
        painter->fillRect(r.panel, r.color);
        if (r.title)
            drawText(*r.title);
        for (const ChartLineDot& d : r.dots)
            drawDot(d);
        for (const ChartLineText& t : r.rows)
            drawText(t);
    }
    painter->restore();
}

} // namespace kestil
