#pragma once
// The energy ("E") or water ("W") report: meters, period tabs, bars with the running total.

#include "KestilLib/kestil_json.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/charts/chart_series_list.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QPointer>

namespace kestil {

class EnergyManagementPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(QString currentTab READ currentTab NOTIFY currentTabChanged)
    Q_PROPERTY(QString unit READ unit NOTIFY unitChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // The series of the last load that ended, as "chartPointList" holds them: a new list per
    // load, so the view makes a new chart and legend for each.
    Q_PROPERTY(kestil::ChartSeriesProvider* chartPointList READ chartPointList CONSTANT)
    Q_PROPERTY(kestil::ChartSeriesList* series READ series NOTIFY chartChanged)
    // Set to the time in ms when a load ends.
    Q_PROPERTY(kestil::IntProvider* refresh READ refresh CONSTANT)
    // The word of the empty chart area: "no_data_found" (answered without data),
    // "connection_timeout" (no answer), "read_refused" (refused, or an answer it cannot take)
    // or "disconnected" (not sent); "" before the first load ended.
    Q_PROPERTY(QString emptyWord READ emptyWord NOTIFY chartChanged)
    // The meter sheet's rows: {text, icon} per meter.
    Q_PROPERTY(QVariantList meterItems READ meterItems NOTIFY typeChanged)

public:
    explicit EnergyManagementPageModel(QQuickItem* parent = nullptr);

    QString type() const { return _type; }
    void setType(const QString& type);
    QString currentTab() const { return _currentTab; }
    QString unit() const { return _unit; }
    bool loading() const { return _loading; }
    ChartSeriesProvider* chartPointList() const { return _pointList; }
    ChartSeriesList* series() const { return _pointList->get(); }
    IntProvider* refresh() const { return _refresh; }
    QString emptyWord() const { return _emptyWord; }
    QVariantList meterItems() const;
    QStringList meters() const { return _meters; }
    QStringList monthNames() const { return _monthNames; }
    // The export rows of the last load that ended.
    Json exportRows() const;

    // The save button: the rows of the last load as a CSV file in Downloads, named by the
    // tab and period selected now; without rows, "nothing_to_save". True when written.
    QCoro::Task<bool> exportTask();
    Q_INVOKABLE void exportCsv();

    // "select_meters": ignored while a load started by the page or the sheet runs; else fills
    // the sheet's ticks and asks the view to open it.
    Q_INVOKABLE void selectMeters();
    // The sheet closed (any way): its ticks become the selection, which always reloads.
    Q_INVOKABLE void applySelection();
    Q_INVOKABLE void back();
    void removeProviders();
    // Reads the meters and the saved selection, registers the providers and starts the first
    // load; once, when the view completes the page (tests call it after setType).
    void setup();
    // One load of the tab; the newest load decides what is shown.
    QCoro::Task<void> getChartData(QString tab);

Q_SIGNALS:
    void typeChanged();
    void currentTabChanged();
    void unitChanged();
    void loadingChanged();
    void chartChanged();
    void sheetRequested();

protected:
    void componentComplete() override;

private:
    void reload();
    void selectionChanged(const QStringList& ids);
    void setLoading(bool loading);
    // reply: nullopt without an answer; an empty answer when nothing was taken.
    void takeAnswer(const QString& tab, QDate day, const std::optional<std::optional<Json>>& reply);
    void clearChart();
    QStringList selectedIds() const;

    QString _type = QStringLiteral("E");
    QString _currentTab = QStringLiteral("day");
    QString _unit;
    QString _emptyWord;
    QStringList _meters;
    QStringList _monthNames;
    bool _loading = true;
    bool _setUp = false;
    int _loadSerial = 0;
    int _running = 0;
    IntProvider* _refresh;
    QPointer<ListProvider> _meterList;
    QPointer<ListProvider> _deviceSelected;
    QPointer<ListProvider> _selDev;
    QPointer<DateProvider> _date;
    QPointer<ListProvider> _yearMonth;
    QPointer<TextProvider> _year;
    QPointer<IntProvider> _tab;
    QPointer<JsonProvider> _chartData;
    // Never null: the page's own even after its key went.
    ChartSeriesProvider* _pointList;
};

} // namespace kestil
