#pragma once
// The controller's event history of one day: the date, the four-way filter the filter page
// edits, the order, and the rows of the entries that pass.

#include "KestilLib/kestil_json.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/reports/history_list_model.h"
#include "KestilWidget/reports/history_record.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QPointer>

namespace kestil {

class HistoryPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    // True: the last entry the controller sent comes first.
    Q_PROPERTY(bool reverseOrder READ reverseOrder NOTIFY reverseOrderChanged)
    // "loading", "empty" (nothing passes, or the request failed) or "loaded".
    Q_PROPERTY(QString listState READ listState NOTIFY listStateChanged)
    // Why the day is empty when it was not read: "connection_timeout" after a reply that never
    // came, "read_refused" after one refused or that could not be taken, "disconnected" when it
    // could not be sent; "" for a day read.
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY listStateChanged)
    Q_PROPERTY(kestil::HistoryListModel* rows READ rows CONSTANT)

public:
    explicit HistoryPageModel(QQuickItem* parent = nullptr);

    bool reverseOrder() const { return _reverseOrder->get(); }
    QString listState() const;
    QString emptyMessage() const;
    HistoryListModel* rows() const { return _rows; }
    FutureProvider* historyRequest() const { return _historyRequest; }
    // The last answer, unfiltered; empty until the first one.
    const Json& dayEntries() const { return *_dayEntries; }
    HistoryFilter filter() const;

    // The order button: re-sorts what is held, asks nothing.
    Q_INVOKABLE void toggleOrder();
    // "hist_filter": the filter page over the day's entries.
    Q_INVOKABLE void openFilter();
    // The back arrow and the back keys.
    Q_INVOKABLE void back();
    void removeProviders();

Q_SIGNALS:
    void reverseOrderChanged();
    void listStateChanged();

private:
    void takeAnswer();
    void rebuild();

    QPointer<DateProvider> _date;
    QPointer<ListProvider> _types;
    QPointer<ListProvider> _actions;
    QPointer<ListProvider> _targets;
    QPointer<ListProvider> _operators;
    BoolProvider* _reverseOrder;
    FutureProvider* _historyRequest;
    std::shared_ptr<const Json> _dayEntries = std::make_shared<const Json>(Json::array());
    HistoryListModel* _rows;
};

} // namespace kestil
