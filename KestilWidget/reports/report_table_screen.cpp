/*
 * Runs the request cycle shared by the table reports. A subclass calls addPeriodProviders() and
 * then start(), which makes the future provider ask again, through ask(), when a period provider
 * changes. takeAnswer() turns the value into table rows, and refresh() clears or restores them as
 * loading and error change. The export writes _shown, the same data the rows were built from, so
 * both depend on that one field.
 */
#include "KestilWidget/reports/report_table_screen.h"

#include "KestilLib/failure_word.h"
#include "KestilLib/kestil_clock.h"
#include "KestilLib/kestil_controller.h"
#include "KestilWidget/reports/csv_report.h"
#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"

#include <QPointer>

namespace kestil {

namespace {

QCoro::Task<QVariant> wrapped(QPointer<KestilController> controller,
                              QCoro::Task<std::optional<Json>> request)
{
    std::optional<Json> data = co_await std::move(request);
    // Refused, or an answer it could not take: not read, which is no table without rows.
    if (!data)
        throwNotRead(controller);
    // Data that is not an object is stored as an empty object, so tableRows() and csvLines() are
    // given an object in each case.
    co_return QVariant::fromValue(
        std::make_shared<const Json>(data->is_object() ? std::move(*data) : Json::object()));
}

} // namespace

ReportTableScreen::ReportTableScreen(QQuickItem* parent)
    : KestilScreen(parent), _reportProvider(new FutureProvider(this)),
      _rows(new ReportTableModel(this))
{}

void ReportTableScreen::addPeriodProviders(const std::function<void()>& between)
{
    // Read once, so that the day and the year and month pair agree even when midnight passes
    // during the setup.
    const QDate today = clock::now().date();
    _date = providers().add(keys::dateSelection, new DateProvider(today.startOfDay(), this));
    _yearMonth =
        providers().add(keys::yearmonth, new ListProvider({today.year(), today.month()}, this));
    if (between)
        between();
    _tab = providers().add(keys::selectedTab, new IntProvider(0, this));
}

// addPeriodProviders() has to come first, as the connection on _tab needs its provider. The first
// run comes after the connections, so its signals are handled like those of later runs.
void ReportTableScreen::start()
{
    _reportProvider->setProducer([this] {
        // Logged out nothing is asked: an empty answer would read as no data.
        requireLogin(currentController());
        return wrapped(currentController(), ask(currentController(), period()));
    });
    // A provider the page did not create, such as _year on a page without years, is null and is
    // passed over.
    for (StateProvider* source :
         std::initializer_list<StateProvider*>{_date, _yearMonth, _year, _tab})
        if (source)
            _reportProvider->watch(source);
    connect(_tab, &StateProvider::valueChanged, this, &ReportTableScreen::selectedTabChanged);
    connect(_reportProvider, &StateProvider::valueChanged, this, &ReportTableScreen::takeAnswer);
    connect(_reportProvider, &FutureProvider::loadingChanged, this, &ReportTableScreen::refresh);
    connect(_reportProvider, &FutureProvider::errorChanged, this, &ReportTableScreen::refresh);
    _reportProvider->run();
    readAgainAtLogin(currentController(), this, pageRead(_reportProvider),
                     [this] { _reportProvider->run(); });
}

table_report::Period ReportTableScreen::period() const
{
    // The pair holds year, then month. value() gives an empty variant past the end, which reads as
    // 0, so without the provider the period has year 0 and month 0.
    const QVariantList pair = _yearMonth ? _yearMonth->get() : QVariantList();
    return {selectedTab(), _date ? _date->get().date() : QDate(), pair.value(0).toInt(),
            pair.value(1).toInt(), _year ? _year->get() : QString()};
}

QString ReportTableScreen::failureWord() const
{
    return readFailureWordKey(_reportProvider->error());
}

QString ReportTableScreen::tableState() const
{
    // The order decides: loading hides an earlier error, and an error hides the row count.
    if (_reportProvider->loading())
        return QStringLiteral("loading");
    if (!_reportProvider->error().isEmpty())
        return QStringLiteral("error");
    return _rows->count() > 0 ? QStringLiteral("data") : QStringLiteral("empty");
}

void ReportTableScreen::takeAnswer()
{
    // value<>() gives null while the provider holds no answer. A value that arrives while loading
    // is still set is left alone here; refresh() takes it once loading ends without an error.
    const auto answer = _reportProvider->value().value<std::shared_ptr<const Json>>();
    if (!answer || _reportProvider->loading())
        return;
    _shown = *answer;
    _rows->setRows(tableRows(*_shown));
    Q_EMIT tableStateChanged();
}

void ReportTableScreen::refresh()
{
    // A summary belongs to its request: none while another runs or after a failure.
    if (_reportProvider->loading() || !_reportProvider->error().isEmpty()) {
        _shown.reset();
        _rows->setRows({});
    } else if (!_shown) {
        // An answer equal to the one before stores no new value: show it again.
        takeAnswer();
    }
    Q_EMIT tableStateChanged();
}

QCoro::Task<bool> ReportTableScreen::exportTask()
{
    // Nothing read (not sent, no answer, or still asked): no file of headers alone.
    if (!_shown) {
        co_await ConfDialog::error(this, QStringLiteral("nothing_to_save"));
        co_return false;
    }
    // Read once, so that the file name and the period row agree even if the selection changes
    // while the file is being saved.
    const table_report::Period p = period();
    co_return co_await csv::saveReport(this, fileName(p), csv::bytes(csvLines(*_shown, p)));
}

void ReportTableScreen::exportCsv()
{
    run(exportTask());
}

void ReportTableScreen::back()
{
    removeProviders();
    closeOwnPage();
}

void ReportTableScreen::removeProviders()
{
    providers().clear();
}

} // namespace kestil
