/*
 * Reads the controller's event history for the selected date and turns it into the rows of the
 * page. The request's answer goes through takeAnswer() into _dayEntries, and rebuild() filters,
 * orders and words those held entries for the list model. Changes of filter, order or language,
 * and of the request's loading and error states, lead straight to rebuild(). The date and the four
 * filter lists are registered as providers under shared keys, through which the filter page
 * reaches the lists.
 */
#include "KestilWidget/reports/history_page_model.h"

#include "KestilLib/failure_word.h"
#include "KestilLib/global_access.h"
#include "KestilLib/json_variant.h"
#include "KestilLib/kestil_clock.h"
#include "KestilLib/kestil_controller.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"
#include "KestilWidget/shell/routes.h"

#include <QDate>

namespace kestil {

namespace {

QCoro::Task<QVariant> readDay(QPointer<KestilController> controller, QDate day)
{
    // Logged out nothing is asked: an empty answer would read as an empty day.
    requireLogin(controller);
    std::optional<Json> answer =
        co_await controller->readHistory(day.year(), day.month(), day.day());
    // Refused, or an answer it could not take: the day was not read, which is no empty day.
    if (!answer)
        throwNotRead(controller);
    // The answer travels as a shared pointer to constant JSON, so passing the QVariant on copies
    // the pointer and not the day's entries.
    co_return QVariant::fromValue(std::make_shared<const Json>(std::move(*answer)));
}

// A list that is gone gives no texts, and an empty list in HistoryFilter lets every entry pass.
QStringList texts(const ListProvider* list)
{
    QStringList out;
    if (list)
        for (const QVariant& value : list->get())
            out << value.toString();
    return out;
}

} // namespace

HistoryPageModel::HistoryPageModel(QQuickItem* parent)
    : KestilScreen(parent), _reverseOrder(new BoolProvider(true, this)),
      _historyRequest(new FutureProvider(this)), _rows(new HistoryListModel(this))
{
    setTitle(QStringLiteral("history"));
    _date = providers().add(keys::historyDateSelection,
                            new DateProvider(clock::now().date().startOfDay(), this));
    _types = providers().add(keys::filterTypeSelected, new ListProvider({}, this));
    _actions = providers().add(keys::filterActionSelected, new ListProvider({}, this));
    _targets = providers().add(keys::filterTargetSelected, new ListProvider({}, this));
    _operators = providers().add(keys::filterOperatorSelected, new ListProvider({}, this));

    // The producer keeps a guarded copy of the pointer, not this: should the date provider be
    // destroyed, a later run sees null and passes an invalid QDate instead of reading freed
    // memory.
    const QPointer<DateProvider> date = _date;
    _historyRequest->setProducer(
        [date] { return readDay(currentController(), date ? date->get().date() : QDate()); });
    _historyRequest->watch(_date);
    connect(_historyRequest, &StateProvider::valueChanged, this, &HistoryPageModel::takeAnswer);
    connect(_historyRequest, &FutureProvider::loadingChanged, this, &HistoryPageModel::rebuild);
    connect(_historyRequest, &FutureProvider::errorChanged, this, &HistoryPageModel::rebuild);
    // A filter change leads to rebuild() and not to the request, so it works on the entries held
    // and asks the controller nothing.
    for (ListProvider* list : {_types.data(), _actions.data(), _targets.data(), _operators.data()})
        connect(list, &StateProvider::valueChanged, this, &HistoryPageModel::rebuild);
    connect(_reverseOrder, &StateProvider::valueChanged, this, [this] {
        Q_EMIT reverseOrderChanged();
        rebuild();
    });
    // The rows hold words: a new language writes them again.
    connect(&ksys(), &GlobalAccess::wordsChanged, this, &HistoryPageModel::rebuild);
    // The first run comes after the connections above, so none of its signals is missed.
    _historyRequest->run();
    readAgainAtLogin(currentController(), this, pageRead(_historyRequest),
                     [this] { _historyRequest->run(); });
}

QString HistoryPageModel::listState() const
{
    // Loading is tested before the row count, because the list is also empty while a request is
    // under way.
    if (_historyRequest->loading())
        return QStringLiteral("loading");
    return _rows->count() > 0 ? QStringLiteral("loaded") : QStringLiteral("empty");
}

QString HistoryPageModel::emptyMessage() const
{
    const QString error = _historyRequest->error();
    return error.isEmpty() ? QString() : readFailureWordKey(error);
}

HistoryFilter HistoryPageModel::filter() const
{
    return {texts(_types), texts(_actions), texts(_targets), texts(_operators)};
}

void HistoryPageModel::toggleOrder()
{
    _reverseOrder->set(!_reverseOrder->get());
}

void HistoryPageModel::openFilter()
{
    // The filter page gets the unfiltered entries; with the filtered ones it could not offer a
    // value that the present filter shuts out.
    Navigator::instance().push(Routes::historyFilter(jsonToVariant(*_dayEntries).toList()));
}

void HistoryPageModel::back()
{
    removeProviders();
    closeOwnPage();
}

void HistoryPageModel::removeProviders()
{
    providers().clear();
}

void HistoryPageModel::takeAnswer()
{
    const auto answer = _historyRequest->value().value<std::shared_ptr<const Json>>();
    // Keeps _dayEntries from ever being null, since dayEntries(), openFilter() and rebuild()
    // dereference it untested.
    _dayEntries = answer ? answer : std::make_shared<const Json>(Json::array());
    rebuild();
}

void HistoryPageModel::rebuild()
{
    std::vector<HistoryRow> rows;
    // A failed request shows the empty state, not the day before.
    if (!_historyRequest->loading() && _historyRequest->error().isEmpty()) {
        const HistoryRowContext context = HistoryRowContext::current();
        for (const Json& entry : shownEntries(*_dayEntries, filter(), reverseOrder()))
            rows.push_back(historyRowTexts(entry, context));
    }
    _rows->setRows(std::move(rows));
    // Sent even when the rows are the same, because listState and emptyMessage also depend on the
    // request's loading and error states.
    Q_EMIT listStateChanged();
}

} // namespace kestil
