/*
 * Runs the energy or water report page: it picks the meters, loads their readings for a day, month
 * or year, and exports what was loaded. The view and this model share their state through
 * providers, and a change of period, tab or selection starts reload. Each load passes through
 * getChartData and meterRequest to takeAnswer, which fills the chart series and the export rows
 * from one answer. Loads may overlap: _loadSerial tells the newest, _running counts those still
 * open. setup must come after the type is set and runs once.
 */
#include "KestilWidget/reports/energy_management_page_model.h"

#include "KestilLib/failure_word.h"
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_clock.h"
#include "KestilLib/kestil_controller.h"
#include "KestilWidget/reports/csv_report.h"
#include "KestilWidget/reports/energy_report.h"
#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/shell/kestil_icons.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"

#include <QTimer>

namespace kestil {

namespace {

// The order matters: the selected tab provider holds an index into this list.
const QStringList kTabs{QStringLiteral("day"), QStringLiteral("month"), QStringLiteral("year")};

std::shared_ptr<Json> recordOf(KestilController* controller, const QString& id)
{
    return controller ? controller->pointData(id) : nullptr;
}

QStringList texts(const QVariantList& list)
{
    QStringList out;
    for (const QVariant& v : list)
        out << v.toString();
    return out;
}

// The request of one tab; no controller or no meter gives the empty answer, a read that took
// nothing nullopt.
QCoro::Task<std::optional<Json>> meterRequest(QPointer<KestilController> controller, QString tab,
                                              QDate day, int year, int month,
                                              std::optional<int> wholeYear, Json ids)
{
    // An empty object is an answer without readings, so it ends as "no data" and not as a refused
    // read. An empty year further down takes the same way.
    if (!controller || ids.empty())
        co_return Json::object();
    if (tab == QLatin1String("day"))
        co_return co_await controller->getDailyEnergyData(day.year(), day.month(), day.day(), ids);
    if (tab == QLatin1String("month")) {
        // The month tab asks for a span that starts at the chosen month and is bounded by the one
        // nextMonth gives, whereas the year tab passes the same year at both ends.
        const auto [toYear, toMonth] = energy_report::nextMonth(year, month);
        co_return co_await controller->getMonthlyEnergyData(year, month, toYear, toMonth, ids);
    }
    if (!wholeYear)
        co_return Json::object();
    co_return co_await controller->getYearlyEnergyData(*wholeYear, *wholeYear, ids);
}

} // namespace

EnergyManagementPageModel::EnergyManagementPageModel(QQuickItem* parent)
    : KestilScreen(parent), _refresh(new IntProvider(0, this))
{
    // Registered at once: the view's controls look their providers up as they complete.
    const QDateTime today = clock::now();
    _meterList = providers().add(keys::meterList, new ListProvider({}, this));
    _deviceSelected = providers().add(keys::deviceSelected, new ListProvider({}, this));
    _selDev = providers().add(keys::selDev, new ListProvider({}, this));
    _date = providers().add(keys::dateSelection, new DateProvider(today.date().startOfDay(), this));
    _yearMonth = providers().add(
        keys::yearmonth, new ListProvider({today.date().year(), today.date().month()}, this));
    _year =
        providers().add(keys::year, new TextProvider(QString::number(today.date().year()), this));
    _tab = providers().add(keys::selectedTab, new IntProvider(0, this));
    _chartData = providers().add(keys::chartData, new JsonProvider(Json::array(), this));
    _pointList = providers().add(keys::chartPointList, new ChartSeriesProvider(this));
}

// Anything but "W" counts as "E". After setup the call is ignored, because the title, meters and
// saved selection were already chosen by the type.
void EnergyManagementPageModel::setType(const QString& type)
{
    if (_setUp || type == _type)
        return;
    _type = type == QLatin1String("W") ? QStringLiteral("W") : QStringLiteral("E");
    Q_EMIT typeChanged();
}

// Setup waits for completion because QML has by then assigned the initial properties, the type
// among them.
void EnergyManagementPageModel::componentComplete()
{
    KestilScreen::componentComplete();
    setup();
}

void EnergyManagementPageModel::setup()
{
    if (_setUp)
        return;
    _setUp = true;
    setTitle(_type == QLatin1String("W") ? QStringLiteral("water_man")
                                         : QStringLiteral("energy_man"));
    // The words are numbered from zero: mon0 is the first month and mon11 the last.
    for (int m = 0; m < 12; ++m)
        _monthNames << ksys().getWord(QStringLiteral("mon%1").arg(m));

    KestilController* controller = currentController();
    const std::string usage = _type == QLatin1String("W") ? "wmeter" : "emeter";
    if (controller)
        for (const QString& id : controller->pointIdList()) {
            const auto record = recordOf(controller, id);
            const QString type = json::text(record, "type");
            if ((type == QLatin1String("Meter") || type == QLatin1String("SMeter")) &&
                json::text(record, "usage").toStdString() == usage)
                _meters << id;
        }
    // Saved ids that are no longer meters of this type drop out; none left means all meters.
    QStringList selected;
    for (const QString& id : ksys().energyChartSettings(_type))
        if (_meters.contains(id))
            selected << id;
    if (selected.isEmpty())
        selected = _meters;
    // One unit serves the whole page, taken from the first selected meter.
    if (!selected.isEmpty())
        _unit = json::text(recordOf(controller, selected.first()), "unit");

    // Both lists are set before the signals are connected below. Otherwise filling in the saved
    // selection would save it again and start a load of its own.
    _meterList->set(QVariant(_meters).toList());
    _deviceSelected->set(QVariant(selected).toList());

    for (StateProvider* period :
         {static_cast<StateProvider*>(_date.data()), static_cast<StateProvider*>(_yearMonth.data()),
          static_cast<StateProvider*>(_year.data())})
        connect(period, &StateProvider::valueChanged, this, &EnergyManagementPageModel::reload);
    connect(_deviceSelected, &StateProvider::valueChanged, this,
            [this] { selectionChanged(selectedIds()); });
    connect(_tab, &StateProvider::valueChanged, this, [this] {
        // An index outside the list falls back to the day tab. The tab name changes before reload,
        // which passes it on to the request.
        const QString tab = kTabs.value(int(_tab->get()), kTabs.first());
        if (tab != _currentTab) {
            _currentTab = tab;
            Q_EMIT currentTabChanged();
        }
        reload();
    });
    Q_EMIT typeChanged();
    Q_EMIT unitChanged();
    // The first load: the day tab, today.
    reload();
    // The first function gives the number of the latest load, the second the word of a failed one.
    // The word stays empty while a load is open, and for "no_data_found", since that load was
    // answered.
    const PageRead read{[this] { return quint64(_loadSerial); },
                        [this] {
                            return _running == 0 && _emptyWord != QLatin1String("no_data_found")
                                       ? _emptyWord
                                       : QString();
                        }};
    readAgainAtLogin(controller, this, read, [this] { reload(); });
}

// The items keep the order of _meters, so a row's position in the list is also the index used for
// the ticks.
QVariantList EnergyManagementPageModel::meterItems() const
{
    QVariantList items;
    KestilController* controller = currentController();
    for (const QString& id : _meters) {
        const auto record = recordOf(controller, id);
        items << QVariantMap{
            {QStringLiteral("text"), json::text(record, "name")},
            {QStringLiteral("icon"), KestilIcons::pointIcon(json::text(record, "icon"))}};
    }
    return items;
}

Json EnergyManagementPageModel::exportRows() const
{
    return _chartData ? _chartData->get() : Json::array();
}

QStringList EnergyManagementPageModel::selectedIds() const
{
    return _deviceSelected ? texts(_deviceSelected->get()) : QStringList();
}

// The loading flag bars a second press; getChartData lowers it when the last open load ends.
void EnergyManagementPageModel::selectMeters()
{
    if (_loading || !_selDev)
        return;
    setLoading(true);
    const QStringList selected = selectedIds();
    QVariantList ticks;
    // The sheet works with indexes, not ids: with meters A, B, C and A and C selected, the ticks
    // are 0 and 2.
    for (int i = 0; i < _meters.size(); ++i)
        if (selected.contains(_meters[i]))
            ticks << i;
    _selDev->set(ticks);
    Q_EMIT sheetRequested();
}

void EnergyManagementPageModel::applySelection()
{
    if (!_selDev || !_deviceSelected)
        return;
    QList<int> ticks;
    for (const QVariant& v : _selDev->get())
        ticks << v.toInt();
    // Sorting puts the ids in meter order whatever the order of ticking: ticks 2, 0 become 0, 2
    // and give A, C. Without it the same choice ticked in another order would look like a change.
    std::sort(ticks.begin(), ticks.end());
    QVariantList ids;
    for (int i : ticks)
        if (i >= 0 && i < _meters.size())
            ids << _meters[i];
    // A provider tells only of a change; an unchanged selection still saves and reloads.
    if (ids == _deviceSelected->get())
        selectionChanged(texts(ids));
    else
        _deviceSelected->set(ids);
}

// Reached from the provider's signal or straight from applySelection when the selection stayed the
// same. An empty selection clears the unit and is saved as such; the next setup reads it as all
// meters.
void EnergyManagementPageModel::selectionChanged(const QStringList& ids)
{
    const QString unit =
        ids.isEmpty() ? QString() : json::text(recordOf(currentController(), ids.first()), "unit");
    if (unit != _unit) {
        _unit = unit;
        Q_EMIT unitChanged();
    }
    QCoro::Task<bool> save = ksys().setEnergyChartSettings(_type, ids);
    // The reload below does not wait for the save to end.
    run(std::move(save));
    reload();
}

// The coroutine starts at once and goes on after its task object is dropped, so nobody has to wait
// for it.
void EnergyManagementPageModel::reload()
{
    QCoro::Task<void> load = getChartData(_currentTab);
    Q_UNUSED(load);
}

void EnergyManagementPageModel::setLoading(bool loading)
{
    if (loading == _loading)
        return;
    _loading = loading;
    Q_EMIT loadingChanged();
}

QCoro::Task<void> EnergyManagementPageModel::getChartData(QString tab)
{
    // Example: load 1 is open when load 2 starts, so the serial is 2 and _running is 2. If load 1
    // ends last, its serial no longer matches and its answer is passed over, but it still counts
    // down _running.
    const int serial = ++_loadSerial;
    ++_running;
    // What the page showed belongs to the read before: under this one's overlay, nothing.
    clearChart();
    // Period and ids are read before the first wait, so the request and the later display use the
    // same tab and day even if the user changes them meanwhile.
    const QDate day = _date ? _date->get().date() : clock::now().date();
    const QVariantList pair = _yearMonth ? _yearMonth->get() : QVariantList();
    const int year = pair.value(0).toInt();
    const int month = pair.value(1).toInt();
    Json ids = Json::array();
    for (const QString& id : selectedIds())
        ids.push_back(id.toStdString());
    // The page may be destroyed during the wait. This pointer tells so, and no member may be
    // touched after the wait before it is checked.
    QPointer<EnergyManagementPageModel> self(this);
    QCoro::Task<std::optional<Json>> request =
        meterRequest(currentController(), tab, day, year, month,
                     energy_report::yearOf(_year ? _year->get() : QString()), std::move(ids));
    auto handler = [this, serial, tab, day](std::optional<std::optional<Json>> answer) {
        // An older load that ends after a newer one started is not shown.
        if (serial == _loadSerial)
            takeAnswer(tab, day, answer);
    };
    co_await run(std::move(request), std::move(handler), {.waiting = true, .leavable = true});
    if (!self)
        co_return;
    // The flag falls with the last open load, not the newest: with two open, the first to end
    // leaves one and the flag stays up.
    if (--_running == 0)
        setLoading(false);
    // Superseded loads bump the tick as well, as this does not look at the serial.
    bumpReloadTick(*_refresh);
}

// Returns without a signal when the word, rows and series are all empty already, which spares the
// view a needless redraw.
void EnergyManagementPageModel::clearChart()
{
    if (_emptyWord.isEmpty() && exportRows().empty() && _pointList->get()->count() == 0)
        return;
    _emptyWord.clear();
    if (_chartData)
        _chartData->set(Json::array());
    _pointList->set({});
    Q_EMIT chartChanged();
}

// The two layers of the optional mean different things. An empty outer one is no answer at all and
// gives "connection_timeout"; an empty inner one is a read that took nothing and offers
// "read_refused" to failureWordKey.
void EnergyManagementPageModel::takeAnswer(const QString& tab, QDate day,
                                           const std::optional<std::optional<Json>>& reply)
{
    KestilController* controller = currentController();
    // Refused, or an answer it could not take: not read, as one without an answer is.
    const std::optional<Json> answer = reply.value_or(std::nullopt);
    Json records = Json::object();
    // Only meters the controller still has a record for get one here; the answer itself is passed
    // on whole.
    if (answer && answer->is_object())
        for (const auto& [id, values] : answer->items())
            if (const auto record = recordOf(controller, QString::fromStdString(id)))
                records[id] = *record;
    // A named object, because data is a reference and needs something that lives to the end of the
    // method.
    const Json empty = Json::object();
    const Json& data = answer ? *answer : empty;
    if (_chartData)
        _chartData->set(energy_report::exportRows(tab, day, data, records));
    // "No data" only from the controller: not for a load not read or not sent.
    if (!reply)
        _emptyWord = QStringLiteral("connection_timeout");
    else
        _emptyWord = failureWordKey(controller, answer ? QStringLiteral("no_data_found")
                                                       : QStringLiteral("read_refused"));
    _pointList->set(energy_report::chartSeries(tab, data, records, _monthNames,
                                               ksys().getWord(QStringLiteral("total"))));
    Q_EMIT chartChanged();
}

// Rows and period belong together: a change of tab or period starts a reload, which empties the
// rows before it asks for new ones. During a load there is thus nothing to save.
QCoro::Task<bool> EnergyManagementPageModel::exportTask()
{
    const Json rows = exportRows();
    // Nothing read (not sent, no answer, no meter or no reading): no file of zeros or headers.
    if (rows.empty()) {
        co_await ConfDialog::error(this, QStringLiteral("nothing_to_save"));
        co_return false;
    }
    const int tab = _tab ? int(_tab->get()) : 0;
    auto word = [](const char* key) { return ksys().getWord(QString::fromLatin1(key)); };
    const energy_report::ExportWords words{ksys().getWord(title()),
                                           _unit,
                                           word("year"),
                                           word("month"),
                                           word("date"),
                                           word("time"),
                                           word("total")};
    // The pair is year, then month. Without the provider both come out as 0, and it is left to
    // exportFileName whether a name can be made.
    const QVariantList pair = _yearMonth ? _yearMonth->get() : QVariantList();
    const std::optional<QString> name = energy_report::exportFileName(
        _type, tab, _date ? _date->get().date() : QDate(), pair.value(0).toInt(),
        pair.value(1).toInt(), _year ? _year->get() : QString());
    // No name means no file, and this case ends without a dialog.
    if (!name)
        co_return false;
    const QByteArray data = csv::bytes(energy_report::exportTable(rows, tab, words));
    co_return co_await csv::saveReport(this, *name, data);
}

// The result is not looked at here, since the task itself tells the user of a failed save.
void EnergyManagementPageModel::exportCsv()
{
    QCoro::Task<bool> task = exportTask();
    run(std::move(task));
}

// The providers go before the page is asked to close, so they are removed while the page still
// exists.
void EnergyManagementPageModel::back()
{
    removeProviders();
    closeOwnPage();
}

void EnergyManagementPageModel::removeProviders()
{
    providers().clear();
}

} // namespace kestil
