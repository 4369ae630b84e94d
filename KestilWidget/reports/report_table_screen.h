#pragma once
// The base of the operation-time and error reports: the period providers, the request that
// follows them (the newest answer is shown), the table of the answer shown and its export.

#include "KestilLib/kestil_json.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/reports/report_table_model.h"
#include "KestilWidget/reports/table_report.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QPointer>

namespace kestil {

class ReportTableScreen : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the table reports")
    Q_PROPERTY(int selectedTab READ selectedTab NOTIFY selectedTabChanged)
    // "loading", "error" (not read: no answer, refused or an answer it cannot take; or not
    // sent), "empty" (answered without rows) or "data".
    Q_PROPERTY(QString tableState READ tableState NOTIFY tableStateChanged)
    // The word of the "error" state: "connection_timeout" (no answer), "read_refused" (refused
    // or not taken) or "disconnected".
    Q_PROPERTY(QString failureWord READ failureWord NOTIFY tableStateChanged)
    Q_PROPERTY(kestil::ReportTableModel* rows READ rows CONSTANT)
    // The save button: only with an answer shown.
    Q_PROPERTY(bool canExport READ canExport NOTIFY tableStateChanged)

public:
    int selectedTab() const { return _tab ? int(_tab->get()) : 0; }
    QString tableState() const;
    QString failureWord() const;
    ReportTableModel* rows() const { return _rows; }
    bool canExport() const { return _shown.has_value(); }
    FutureProvider* reportProvider() const { return _reportProvider; }
    // The period chosen now.
    table_report::Period period() const;

    // The answer shown, with the period row and the file name of the current selection;
    // "nothing_to_save" while a request runs or after a failed one. True when written.
    QCoro::Task<bool> exportTask();
    Q_INVOKABLE void exportCsv();
    Q_INVOKABLE void back();
    void removeProviders();

Q_SIGNALS:
    void selectedTabChanged();
    void tableStateChanged();

protected:
    explicit ReportTableScreen(QQuickItem* parent);
    // Registers "dateSelection", "yearmonth", then the subclass's own, then "selectedTab".
    void addPeriodProviders(const std::function<void()>& between = {});
    // Watches the providers and starts the first request.
    void start();

    // The request of the current period; the answer's data map, nullopt when none was taken.
    virtual QCoro::Task<std::optional<Json>> ask(QPointer<KestilController> controller,
                                                 table_report::Period period) = 0;
    virtual std::vector<ReportRow> tableRows(const Json& data) = 0;
    virtual QList<QStringList> csvLines(const Json& data, const table_report::Period& p) = 0;
    virtual QString fileName(const table_report::Period& p) = 0;

    QPointer<DateProvider> _date;
    QPointer<ListProvider> _yearMonth;
    QPointer<TextProvider> _year;
    QPointer<IntProvider> _tab;

private:
    void takeAnswer();
    void refresh();

    FutureProvider* _reportProvider;
    ReportTableModel* _rows;
    // The data of the answer shown; cleared when a new request starts.
    std::optional<Json> _shown;
};

} // namespace kestil
