#pragma once
// The trend graph: category tabs, date, start hour and period, up to four points per category,
// the line chart of the newest answer under its legend, and the CSV export.

#include "KestilLib/kestil_json.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/charts/chart_series_list.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QDateTime>
#include <QPointer>
#include <memory>

namespace kestil {

class TrendGraphPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    // The categories that have points, in tab order: the tab words.
    Q_PROPERTY(QStringList tabLabels READ tabLabels CONSTANT)
    Q_PROPERTY(QVariantList periodItems READ periodItems CONSTANT)
    Q_PROPERTY(QString currentCategory READ currentCategory NOTIFY requestStarted)
    Q_PROPERTY(int periodHours READ periodHours NOTIFY requestStarted)
    Q_PROPERTY(QDateTime startTime READ startTime NOTIFY requestStarted)
    Q_PROPERTY(QDateTime endTime READ endTime NOTIFY requestStarted)
    Q_PROPERTY(QString leftLabel READ leftLabel NOTIFY requestStarted)
    // "loading", "error" (not read: no answer, refused or an answer it cannot take; or not
    // sent), "empty" (answered without data) or "data".
    Q_PROPERTY(QString chartState READ chartState NOTIFY chartStateChanged)
    // The word of the "error" state: "connection_timeout" (no answer), "read_refused" (refused
    // or not taken) or "disconnected".
    Q_PROPERTY(QString failureWord READ failureWord NOTIFY chartStateChanged)
    Q_PROPERTY(kestil::ChartSeriesList* series READ series CONSTANT)
    // Bumped by every answer shown: the view makes a new chart for it.
    Q_PROPERTY(int chartRevision READ chartRevision NOTIFY chartStateChanged)
    // The selection sheet's rows: {text, icon} per point of the current category.
    Q_PROPERTY(QVariantList deviceItems READ deviceItems NOTIFY sheetRequested)

public:
    explicit TrendGraphPageModel(QQuickItem* parent = nullptr);

    QStringList tabLabels() const { return _tabs; }
    QVariantList periodItems() const { return _periodItems; }
    QString currentCategory() const { return _currentCategory; }
    int periodHours() const { return _periodHours; }
    QDateTime startTime() const { return _startTime; }
    QDateTime endTime() const { return _endTime; }
    QString leftLabel() const;
    QString chartState() const;
    QString failureWord() const;
    ChartSeriesList* series() const { return _series; }
    int chartRevision() const { return _chartRevision; }
    QVariantList deviceItems() const;
    // The points of a category, in point-list order.
    QStringList pointsOf(const QString& category) const;
    const Json& trendData() const;
    FutureProvider* trendRequest() const { return _trendRequest; }

    // "select_devices": ticks the current selection in "selDev" and asks for the sheet; nothing
    // without a category.
    Q_INVOKABLE void selectDevices();
    // The sheet closed (any way): the first four ticks in list order are saved, then become the
    // selection, which always asks again.
    Q_INVOKABLE void applySelection();
    QCoro::Task<void> applySelectionTask();
    // The save button: the data shown, named by the day it starts; "nothing_to_save" while no
    // answer is shown. True when written.
    QCoro::Task<bool> exportTask();
    Q_INVOKABLE void exportCsv();
    Q_INVOKABLE void back();
    void removeProviders();

Q_SIGNALS:
    void requestStarted();
    void chartStateChanged();
    void sheetRequested();

private:
    QCoro::Task<QVariant> request();
    void takeAnswer();
    QStringList selectionOf(const QString& category) const;
    ListProvider* selectionProvider(const QString& category) const;

    QStringList _tabs;
    QVariantList _periodItems;
    std::vector<QStringList> _points;
    QString _currentCategory;
    int _periodHours = 48;
    int _tabIndex = 0;
    QDateTime _startTime;
    QDateTime _endTime;
    // The newest answer, shared with the request that made it: a week of slots is not copied.
    std::shared_ptr<const Json> _trendAnswer;
    QDate _trendDay;
    int _chartRevision = 0;
    ChartSeriesList* _series;
    FutureProvider* _trendRequest;
    QPointer<ListProvider> _selDev;
    std::vector<QPointer<ListProvider>> _selections;
    QPointer<DateProvider> _date;
    QPointer<TextProvider> _time;
    QPointer<TextProvider> _duration;
    QPointer<ListProvider> _tabValues;
    QPointer<IntProvider> _tab;
};

} // namespace kestil
