/*
 * Feeds one row of the room page from a point record, the room's threshold pair and a trend read
 * from the controller. Live values take the short way: a publication marks the frame batch, which
 * runs refreshStatus and emits statusChanged. The chart takes the long way: expandTask clears the
 * old series, waits for the controller's answer, turns its slots into chart lines and sets the
 * time span from their stamps. Opening the row and reading its chart are separate calls, since
 * setExpanded changes nothing but the flag.
 */
#include "KestilWidget/home/iaq_value_info_model.h"

#include "KestilLib/failure_word.h"
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_clock.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/point_status.h"
#include "KestilWidget/home/iaq_kinds.h"
#include "KestilWidget/shell/kestil_screen.h"

namespace kestil {

namespace {
using json::text;
// The stamp form of the trend samples: "202403051435" is read as 5 March 2024, 14:35.
const QString kStamp = QStringLiteral("yyyyMMddHHmm");
} // namespace

// Start and end begin equal, so hours() is 0 until a chart has been read.
IaqValueInfoModel::IaqValueInfoModel(QQuickItem* parent)
    : QQuickItem(parent), _series(new ChartSeriesList(this)), _chartStart(clock::now()),
      _chartEnd(_chartStart)
{
    // An open row whose day was not read reads it again at the next login.
    const PageRead read{[this] { return _reads; },
                        [this] { return _expanded && !_loading ? _failureWord : QString(); }};
    // The failure word is handed over as empty while the row is closed or a read is running, so a
    // failure counts just for an open row whose read has ended.
    readAgainAtLogin(KestilScreen::currentController(), this, read, [this] { expandTask(); });
}

void IaqValueInfoModel::setExpanded(bool expanded)
{
    if (expanded == _expanded)
        return;
    _expanded = expanded;
    Q_EMIT expandedChanged();
}

// Returns a copy, and an empty object where there is no usable record, so the getters can look up
// fields without testing for null.
Json IaqValueInfoModel::point() const
{
    KestilController* controller = KestilScreen::currentController();
    const auto record = controller ? controller->pointData(_pointId) : nullptr;
    return record && record->is_object() ? *record : Json::object();
}

void IaqValueInfoModel::setPointId(const QString& id)
{
    _pointId = id;
    // Only the link from the old point to this row's batch is cut; other listeners of that point
    // keep theirs. The pointer is null by itself if the status object was destroyed.
    if (_status)
        disconnect(_status, nullptr, &_published, nullptr);
    KestilController* controller = KestilScreen::currentController();
    _status = controller ? controller->getPointStatusProvider(id) : nullptr;
    if (_status)
        connect(_status, &PointStatus::published, &_published, &FrameBatch::mark);
    Q_EMIT setupChanged();
    refreshStatus();
}

void IaqValueInfoModel::setThresholds(const QVariantList& pair)
{
    _thresholds = pair;
    Q_EMIT setupChanged();
    refreshStatus();
}

// True for temperature, humidity and air-conditioner points, where the two thresholds bound a
// range. Either the usage "ac" or the type "Ac" is enough for the last kind.
bool IaqValueInfoModel::rangeForm() const
{
    const QString usage = text(point(), "usage");
    return usage == QLatin1String("temp") || usage == QLatin1String("humi") ||
           usage == QLatin1String("ac") || text(point(), "type") == "Ac";
}

bool IaqValueInfoModel::thresholdColor() const
{
    return !rangeForm();
}

double IaqValueInfoModel::threshold(int index) const
{
    // A missing threshold counts as 0, and for a temperature point that 0 is converted like any
    // other value.
    const double x = index < _thresholds.size() ? _thresholds[index].toDouble() : 0.0;
    return iaq::isTemperature(point()) ? ksys().tempConvert(x) : x;
}

QString IaqValueInfoModel::label() const
{
    const Json p = point();
    // A dehumidifier point is labelled as humidity here, before the general lookup by kind can
    // name it otherwise.
    if (text(p, "usage") == QLatin1String("dehumi"))
        return QStringLiteral("humi");
    return iaq::kindOf(p, QStringLiteral("Type of IAQ"));
}

QString IaqValueInfoModel::pointName() const
{
    const Json name = json::field(point(), "name");
    return name.is_string() ? text(name) : QStringLiteral("Device Name");
}

QString IaqValueInfoModel::unitKey() const
{
    return iaq::unitKeyOf(point());
}

double IaqValueInfoModel::upperLine() const
{
    return threshold(1);
}

double IaqValueInfoModel::lowerLine() const
{
    return threshold(0);
}

void IaqValueInfoModel::refreshStatus()
{
    // The room page's rows follow the tile's rules, with the row's own thresholds.
    const Json pair =
        Json::array({_thresholds.value(0).toDouble(), _thresholds.value(1).toDouble()});
    // Unless there are exactly two thresholds an empty array is passed, because the pair built
    // above would hold 0 for a missing one and be taken for a real limit.
    const iaq::TileEntry entry =
        iaq::classifyTileEntry(point(), _thresholds.size() == 2 ? pair : Json::array(),
                               [](double x) { return ksys().tempConvert(x); });
    _dot = entry.colour;
    // A negative level means no value to show: the text is emptied, while the dot still takes the
    // colour the classification gave.
    _value = entry.level < 0 ? QString() : entry.text;
    Q_EMIT statusChanged();
}

int IaqValueInfoModel::hours() const
{
    // Whole hours, cut down: from 00:00 to 15:00 gives 15, from 00:05 to 15:00 gives 14.
    return int(_chartStart.secsTo(_chartEnd) / 3600);
}

void IaqValueInfoModel::expand()
{
    expandTask();
}

QCoro::Task<void> IaqValueInfoModel::expandTask()
{
    // The row may be destroyed during the wait, so this pointer is tested before any member is
    // used again.
    QPointer<IaqValueInfoModel> self(this);
    // From 00:00 of the day the row is built, also when the hour added runs into the next day.
    const QDateTime built = clock::now();
    const QDate day = built.date();
    // A row opened at 23:30 asks up to 00:30 of the next day, which is why the request takes its
    // end date from this value and not from the start day.
    const QDateTime end = built.addSecs(3600);
    ++_reads;
    _loading = true;
    _failureWord.clear();
    // The old lines go before the request is sent, so a row that is loading or has failed does not
    // show an earlier chart.
    _series->setSeries({});
    Q_EMIT chartChanged();
    KestilController* controller = KestilScreen::currentController();
    const Json p = point();
    const bool ac = text(p, "type") == QLatin1String("Ac");
    const std::string attr = ac ? "temp" : "non";
    Json answer = Json::object();
    // Logged out nothing is asked: no chart, and the row says why.
    QString failure = failureWordKey(controller, QString());
    if (failure.isEmpty()) {
        // Named: a task made inside the awaited expression does not outlive it with g++ 12.
        QCoro::Task<std::optional<Json>> request = controller->getTrendData(
            day.year(), day.month(), day.day(), 0, 0, end.date().year(), end.date().month(),
            end.date().day(), end.time().hour(), end.time().minute(),
            Json::array({Json::array({_pointId.toStdString(), attr})}));
        try {
            // Refused, or an answer it could not take: not read, which is no empty chart.
            std::optional<Json> samples = co_await std::move(request);
            // An empty optional is a refusal. The controller is looked up again for the failure
            // word, as the one used for the request may not be the current one after the wait.
            if (samples)
                answer = std::move(*samples);
            else
                failure = failureWordKey(KestilScreen::currentController(),
                                         QStringLiteral("read_refused"));
        } catch (...) {
            // No answer in time is no chart rather than a spinner for ever; anything else is a
            // fault, reported as every page task's is, and shows no chart either.
            if (KestilScreen::isReplyTimeout(std::current_exception()))
                failure = QStringLiteral("connection_timeout");
            // With an empty object the code below finds no samples and ends in the branch that
            // clears the chart.
            answer = Json::object();
        }
    }
    if (!self)
        co_return;
    ChartSeries series;
    QDateTime first, last;
    // Uses the copy of the record taken before the wait, so the conversion fits the point that was
    // asked for.
    const bool tempSeries = iaq::isTemperature(p);
    if (answer.is_object())
        for (const auto& [id, attrs] : answer.items()) {
            if (!attrs.is_object())
                continue;
            for (const auto& [key, samples] : attrs.items()) {
                if (!samples.is_array())
                    continue;
                ChartProperty line;
                line.color = QColor(23, 155, 224);
                line.name = text(p, "name");
                for (const Json& slot : samples) {
                    if (!slot.is_array() || slot.size() < 2)
                        continue;
                    const QString stamp = text(slot[0]);
                    const QDateTime at = QDateTime::fromString(stamp, kStamp);
                    // First and last follow the order in which slots are read, not a comparison of
                    // times, so the span relies on samples coming in time order.
                    if (!first.isValid())
                        first = at;
                    last = at;
                    // A slot whose value is no number keeps its stamp with no value, so the time
                    // is not lost from the line.
                    std::optional<double> value;
                    // Converted once if either the point or the attribute is a temperature: an air
                    // conditioner's "temp" samples qualify by the key alone.
                    if (slot[1].is_number())
                        value = tempSeries || key == "temp"
                                    ? ksys().tempConvert(slot[1].get<double>())
                                    : slot[1].get<double>();
                    line.points.push_back({stamp, value});
                }
                series.push_back(std::move(line));
            }
        }
    if (first.isValid()) {
        _chartStart = first;
        // The end is the full hour after the last sample: 14:35 is cut to 14:00 and becomes 15:00.
        _chartEnd = QDateTime(last.date(), QTime(last.time().hour(), 0)).addSecs(3600);
    } else {
        // Without a readable stamp there is no time span to draw on, so lines that were built are
        // dropped and hours() becomes 0.
        series.clear();
        _chartStart = _chartEnd = clock::now();
    }
    _series->setSeries(std::move(series));
    // Series, span, failure word and loading flag are all set before the one signal, so its
    // listeners do not see a mix of the old and the new state.
    _failureWord = failure;
    _loading = false;
    Q_EMIT chartChanged();
}

} // namespace kestil
