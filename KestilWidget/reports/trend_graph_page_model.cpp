/*
 * Reads the samples of chosen points over a span of hours, draws them and saves them as CSV. A
 * change of date, time, duration, tab or selection starts a run: request() fixes its category and
 * span and clears the chart, askTrend() does the reading, and takeAnswer() keeps the answer and
 * builds the series. selectDevices() and applySelectionTask() carry a choice of points to the
 * sheet and back. _points, _selections and trend_report::categories() share one index, while tabs
 * are numbered on their own.
 */
#include "KestilWidget/reports/trend_graph_page_model.h"

#include "KestilLib/failure_word.h"
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_clock.h"
#include "KestilLib/kestil_controller.h"
#include "KestilWidget/charts/chart_state.h"
#include "KestilWidget/reports/trend_report.h"
#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/shell/kestil_icons.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"

namespace kestil {

namespace {

QStringList texts(const QVariantList& list)
{
    QStringList out;
    for (const QVariant& v : list)
        out << v.toString();
    return out;
}

// The records of the current controller for the ids; an id it does not hold is left out.
Json recordsOf(const QStringList& ids)
{
    // Without a controller the result is an empty object.
    Json records = Json::object();
    if (const KestilController* controller = KestilScreen::currentController())
        for (const QString& id : ids)
            if (const auto record = controller->pointData(id))
                records[id.toStdString()] = *record;
    return records;
}

QStringList idsOf(const Json& data)
{
    QStringList ids;
    if (data.is_object())
        for (const auto& [id, attributes] : data.items())
            ids << QString::fromStdString(id);
    return ids;
}

// The point list, then the samples of the rows it allows; no row asks nothing more. Either
// read refused, or answered in a way it cannot take, is not read, which is no "no data".
QCoro::Task<QVariant> askTrend(QPointer<KestilController> controller, QString category,
                               QStringList selection, QDateTime start, QDateTime end)
{
    // Logged out nothing is asked: an empty answer would read as no data.
    requireLogin(controller);
    // The coroutine holds its parameters by value, so they are still there after each wait.
    const std::optional<Json> pointList = co_await controller->getPointListTrend();
    if (!pointList)
        throwNotRead(controller);
    Json rows = trend_report::buildTrendRows(category, selection, *pointList);
    Json data = Json::object();
    // The pointer turns null if the controller was destroyed while the point list was awaited, so
    // it is tested again before use.
    if (!rows.empty() && controller) {
        const QDate from = start.date(), to = end.date();
        std::optional<Json> samples = co_await controller->getTrendData(
            from.year(), from.month(), from.day(), start.time().hour(), start.time().minute(),
            to.year(), to.month(), to.day(), end.time().hour(), end.time().minute(),
            std::move(rows));
        if (!samples)
            throwNotRead(controller);
        data = std::move(*samples);
    }
    // The start day travels with the data, so that an export can name the day of the data shown
    // after the picker has moved on. takeAnswer() reads it back in the same ISO form.
    Json answer{{"data", data.is_object() ? std::move(data) : Json::object()},
                {"day", start.date().toString(Qt::ISODate).toStdString()}};
    co_return QVariant::fromValue(std::make_shared<const Json>(std::move(answer)));
}

} // namespace

// The order matters: the points are sorted into categories first, since the default selections and
// the tabs are derived from them, and the first run comes last, when providers, watches and
// connections are in place.
TrendGraphPageModel::TrendGraphPageModel(QQuickItem* parent)
    : KestilScreen(parent), _series(new ChartSeriesList(this)),
      _trendRequest(new FutureProvider(this))
{
    setTitle(QStringLiteral("trend_graph"));
    const QStringList& categories = trend_report::categories();
    // One list per category, in the order of categories(). That index also picks the provider keys
    // and the entry of _selections.
    _points.resize(size_t(categories.size()));
    // A point without a category is left out and so appears under no tab. categoryOf() has to give
    // a name from categories(), because its position there is used as the index without a further
    // check.
    if (const KestilController* controller = currentController())
        for (const QString& id : controller->pointIdList())
            if (const auto record = controller->pointData(id))
                if (const auto category = trend_report::categoryOf(*record))
                    _points[size_t(categories.indexOf(*category))] << id;

    _selDev = providers().add(keys::selDev, new ListProvider({}, this));
    for (int i = 0; i < categories.size(); ++i)
        providers().add(keys::trend::lists[i],
                        new ListProvider(QVariant(_points[size_t(i)]).toList(), this));
    const Json saved = ksys().trendChartSettings();
    for (int i = 0; i < categories.size(); ++i) {
        QVariantList selection;
        // The saved settings are read with care for their shape: a missing category or a value
        // that is not an array gives no selection, and entries that are not text are passed over.
        const auto it = saved.find(categories[i].toStdString());
        if (it != saved.end() && it->is_array())
            for (const Json& id : *it)
                if (id.is_string())
                    selection << QString::fromStdString(id.get<std::string>());
        // With nothing saved, or an empty list saved, the first point of the category is chosen,
        // so that a category with points starts with one to ask for.
        if (selection.isEmpty() && !_points[size_t(i)].isEmpty())
            selection << _points[size_t(i)].first();
        _selections.emplace_back(
            providers().add(keys::trend::selections[i], new ListProvider(selection, this)));
        // A category without points keeps its providers but gets no tab, so a tab number is an
        // index into _tabs and not into categories(). If the first category is empty and the
        // second is not, tab 0 is the second.
        if (!_points[size_t(i)].isEmpty())
            _tabs << categories[i];
    }
    _date = providers().add(keys::dateSelection,
                            new DateProvider(clock::now().date().startOfDay(), this));
    _time = providers().add(keys::timeSelection, new TextProvider(QStringLiteral("00:00"), this));
    // Held as text, like the values of _periodItems, of which this is the fourth; request() turns
    // it into a number.
    _duration = providers().add(keys::duration, new TextProvider(QStringLiteral("48"), this));
    _tabValues =
        providers().add(keys::tabSelectionValues, new ListProvider(QVariant(_tabs).toList(), this));
    _tab = providers().add(keys::selectedTab, new IntProvider(0, this));

    // Menu order is kept by the list form: a JS object would sort the numeric values.
    const QString hours = QLatin1Char(' ') + ksys().getWord(QStringLiteral("hours"));
    auto item = [](const QString& value, const QString& label) {
        return QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
    };
    for (const char* value : {"6", "12", "24", "48"})
        _periodItems << item(QString::fromLatin1(value), value + hours);
    // The value stays in hours like the others, 7 * 24 = 168, and just the label speaks of days.
    _periodItems << item(QStringLiteral("168"),
                         QStringLiteral("7 ") + ksys().getWord(QStringLiteral("days")));

    // Watching begins after the starting values are set, so the setup above starts no request of
    // its own.
    _trendRequest->setProducer([this] { return request(); });
    for (StateProvider* source :
         std::initializer_list<StateProvider*>{_duration, _date, _time, _tab, _tabValues})
        _trendRequest->watch(source);
    // The selections of all categories are watched, not just the one on display.
    for (const auto& selection : _selections)
        _trendRequest->watch(selection);
    connect(_trendRequest, &StateProvider::valueChanged, this, &TrendGraphPageModel::takeAnswer);
    connect(_trendRequest, &FutureProvider::loadingChanged, this,
            &TrendGraphPageModel::chartStateChanged);
    connect(_trendRequest, &FutureProvider::errorChanged, this,
            &TrendGraphPageModel::chartStateChanged);
    _trendRequest->run();
    readAgainAtLogin(currentController(), this, pageRead(_trendRequest),
                     [this] { _trendRequest->run(); });
}

// Not a coroutine itself: its body runs in full at the call and hands back the task of askTrend().
// As a coroutine it would need care to keep these fields ahead of the first wait.
QCoro::Task<QVariant> TrendGraphPageModel::request()
{
    // The page's fields follow the newest run, set before it awaits anything.
    _periodHours = _duration ? _duration->get().toInt() : 48;
    _tabIndex = _tab ? int(_tab->get()) : 0;
    const QStringList tabs = _tabValues ? texts(_tabValues->get()) : QStringList();
    // An index past the last tab falls back to the first one. Without tabs the category is empty,
    // for which selectionOf() gives no ids.
    _currentCategory = tabs.value(_tabIndex, tabs.value(0));
    const QDate day = _date ? _date->get().date() : clock::now().date();
    // Just the hour counts: a time of 07:30 starts the span at 07:00.
    const int hour = _time ? _time->get().section(QLatin1Char(':'), 0, 0).toInt() : 0;
    _startTime = QDateTime(day, QTime(hour, 0));
    // 48 hours are 172800 seconds, so a start on 1 March at 00:00 ends on 3 March at 00:00.
    _endTime = _startTime.addSecs(qint64(_periodHours) * 3600);
    // The answer shown belongs to the run before: this run's alone is drawn and saved.
    _trendAnswer.reset();
    _trendDay = QDate();
    _series->setSeries({});
    Q_EMIT requestStarted();
    return askTrend(currentController(), _currentCategory, selectionOf(_currentCategory),
                    _startTime, _endTime);
}

void TrendGraphPageModel::takeAnswer()
{
    // value<>() gives null while the provider holds no answer; the chart is then left as request()
    // set it.
    const auto answer = _trendRequest->value().value<std::shared_ptr<const Json>>();
    if (!answer)
        return;
    _trendAnswer = answer;
    _trendDay = QDate::fromString(json::text(*answer, "day"), Qt::ISODate);
    const Json& data = trendData();
    // No touch of an earlier chart carries over.
    installLineTimeChartoffsetProvider();
    // _periodHours and _currentCategory were set by request(), so the series use the values of the
    // run and not what the providers hold now. The records are looked up for the ids in the
    // answer, which need not be the whole selection.
    if (data.empty())
        _series->setSeries({});
    else
        _series->setSeries(trend_report::buildTrendSeries(
            data, _periodHours, _currentCategory == QLatin1String("temp"), recordsOf(idsOf(data))));
    // Raised for each answer taken, also when it leaves the chart without series.
    ++_chartRevision;
    Q_EMIT chartStateChanged();
}

const Json& TrendGraphPageModel::trendData() const
{
    // The static object lives on after the call, so the returned reference is valid without an
    // answer too.
    static const Json none = Json::object();
    return _trendAnswer ? json::object(*_trendAnswer, "data") : none;
}

QString TrendGraphPageModel::chartState() const
{
    if (_trendRequest->loading())
        return QStringLiteral("loading");
    if (!_trendRequest->error().isEmpty())
        return QStringLiteral("error");
    // Counts series, not samples: an answer from which no series could be built is shown as empty
    // as well.
    return _series->count() > 0 ? QStringLiteral("data") : QStringLiteral("empty");
}

QString TrendGraphPageModel::failureWord() const
{
    return readFailureWordKey(_trendRequest->error());
}

QString TrendGraphPageModel::leftLabel() const
{
    // The label depends on the others selection whatever category is on display. Just the record
    // of its first id is looked up; for an empty selection mid() gives an empty list and no
    // record.
    const QStringList others = selectionOf(QStringLiteral("others"));
    return trend_report::trendLeftLabel(_currentCategory, others, recordsOf(others.mid(0, 1)));
}

QStringList TrendGraphPageModel::pointsOf(const QString& category) const
{
    const int i = trend_report::categories().indexOf(category);
    return i < 0 ? QStringList() : _points[size_t(i)];
}

ListProvider* TrendGraphPageModel::selectionProvider(const QString& category) const
{
    // Null for an unknown category, where indexOf() gives -1, or when the provider itself is gone,
    // so callers test the result before using it.
    const int i = trend_report::categories().indexOf(category);
    return i < 0 ? nullptr : _selections[size_t(i)].data();
}

QStringList TrendGraphPageModel::selectionOf(const QString& category) const
{
    const ListProvider* selection = selectionProvider(category);
    return selection ? texts(selection->get()) : QStringList();
}

QVariantList TrendGraphPageModel::deviceItems() const
{
    // The items follow the order of pointsOf(), because the ticks in _selDev are positions in that
    // list. Sorting or filtering here alone would make a tick stand for another point.
    QVariantList items;
    const KestilController* controller = currentController();
    for (const QString& id : pointsOf(_currentCategory)) {
        const auto record = controller ? controller->pointData(id) : nullptr;
        const Json empty = Json::object();
        const Json& r = record ? *record : empty;
        // A point without a name of text goes by its id.
        const bool named = json::field(r, "name").is_string();
        items << QVariantMap{
            {QStringLiteral("text"), named ? json::text(r, "name") : id},
            {QStringLiteral("icon"), KestilIcons::pointIcon(json::text(r, "icon"))}};
    }
    return items;
}

void TrendGraphPageModel::selectDevices()
{
    if (!selectionProvider(_currentCategory) || !_selDev)
        return;
    // Turns the selected ids into positions: with points A, B and C of which B and C are selected,
    // the ticks are 1 and 2. A selected id that is not among the points gets no tick.
    const QStringList points = pointsOf(_currentCategory);
    const QStringList selected = selectionOf(_currentCategory);
    QVariantList ticks;
    for (int i = 0; i < points.size(); ++i)
        if (selected.contains(points[i]))
            ticks << i;
    // Set before the sheet is asked for, so that it opens with the selection of this category and
    // not with ticks left from another.
    _selDev->set(ticks);
    Q_EMIT sheetRequested();
}

QCoro::Task<void> TrendGraphPageModel::applySelectionTask()
{
    // Copied, because the tab may change while the settings are being saved and the ids belong to
    // the category chosen at the start.
    const QString category = _currentCategory;
    if (!selectionProvider(category) || !_selDev)
        co_return;
    const QStringList points = pointsOf(category);
    // A tick outside the list is dropped, as the positions index points further down.
    QList<int> ticks;
    for (const QVariant& v : _selDev->get())
        if (v.toInt() >= 0 && v.toInt() < points.size())
            ticks << v.toInt();
    // Sorted before the cut to four, so the first four in list order are kept, whatever the order
    // of ticking: 5, 0, 3, 2, 1 gives 0, 1, 2, 3.
    std::sort(ticks.begin(), ticks.end());
    QVariantList ids;
    Json saved = Json::array();
    for (int i : ticks.mid(0, 4)) {
        ids << points[i];
        saved.push_back(points[i].toStdString());
    }
    // Ignores the result it is given, so the selection is applied whatever that says. The provider
    // is looked up anew because it may have gone during the save.
    auto onSaved = [this, category, ids](std::optional<bool>) {
        ListProvider* selection = selectionProvider(category);
        if (!selection)
            return;
        // A provider tells only of a change; an unchanged selection still asks again.
        if (selection->get() == ids)
            _trendRequest->run();
        else
            selection->set(ids);
    };
    co_await run(ksys().setTrendChartSettings(category, std::move(saved)), std::move(onSaved));
}

void TrendGraphPageModel::applySelection()
{
    // A QCoro task starts at the call and runs on after its handle is destroyed, so dropping it
    // here does not cancel the save.
    QCoro::Task<void> task = applySelectionTask();
    Q_UNUSED(task);
}

// Relies on request() resetting _trendAnswer at the start of each run: while a run is under way,
// or after it failed, there is no answer to write and the message is shown instead.
QCoro::Task<bool> TrendGraphPageModel::exportTask()
{
    // Nothing read (not sent, no answer, or still asked): no file of headers alone.
    if (!_trendAnswer) {
        co_await ConfDialog::error(this, QStringLiteral("nothing_to_save"));
        co_return false;
    }
    // The data shown goes under the day it starts on, whatever the picker shows now.
    const Json& data = trendData();
    // Named: a task made inside the awaited expression does not outlive it with g++ 12.
    QCoro::Task<bool> save =
        trend_report::exportTrendCsv(this, data, _trendDay, recordsOf(idsOf(data)));
    // Moved, since a QCoro task cannot be copied.
    co_return co_await std::move(save);
}

void TrendGraphPageModel::exportCsv()
{
    run(exportTask());
}

void TrendGraphPageModel::back()
{
    removeProviders();
    closeOwnPage();
}

void TrendGraphPageModel::removeProviders()
{
    providers().clear();
}

} // namespace kestil
