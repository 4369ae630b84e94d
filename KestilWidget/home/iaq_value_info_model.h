#pragma once
// One row of the air-quality room page: the point's live value and status dot against the room's
// thresholds, and on expansion the day's trend of the point as a line chart with the thresholds.

#include "KestilLib/kestil_json.h"
#include "KestilWidget/charts/chart_series_list.h"
#include "KestilWidget/shell/frame_batch.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <functional>

namespace kestil {

class PointStatus;

class IaqValueInfoModel : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString pointId READ pointId WRITE setPointId NOTIFY setupChanged)
    // The room's [yellow, red] of the point.
    Q_PROPERTY(QVariantList thresholds READ thresholds WRITE setThresholds NOTIFY setupChanged)
    Q_PROPERTY(QString label READ label NOTIFY setupChanged)
    Q_PROPERTY(QString pointName READ pointName NOTIFY setupChanged)
    Q_PROPERTY(QString unitKey READ unitKey NOTIFY setupChanged)
    Q_PROPERTY(double upperLine READ upperLine NOTIFY setupChanged)
    Q_PROPERTY(double lowerLine READ lowerLine NOTIFY setupChanged)
    // True for the level form (the upper line red).
    Q_PROPERTY(bool thresholdColor READ thresholdColor NOTIFY setupChanged)
    // "green", "yellow", "orange" or "fontGray", and the value text (empty without a value).
    Q_PROPERTY(QString dotColour READ dotColour NOTIFY statusChanged)
    Q_PROPERTY(QString valueText READ valueText NOTIFY statusChanged)
    Q_PROPERTY(kestil::ChartSeriesList* series READ series CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY chartChanged)
    // Why the chart is not drawn: "connection_timeout" (no answer), "read_refused" (refused, or
    // an answer it cannot take), "disconnected" (not sent); "" once answered.
    Q_PROPERTY(QString failureWord READ failureWord NOTIFY chartChanged)
    Q_PROPERTY(QDateTime chartStart READ chartStart NOTIFY chartChanged)
    // The row is open, its chart area shown.
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)
    Q_PROPERTY(int hours READ hours NOTIFY chartChanged)

public:
    explicit IaqValueInfoModel(QQuickItem* parent = nullptr);

    QString pointId() const { return _pointId; }
    void setPointId(const QString& id);
    QVariantList thresholds() const { return _thresholds; }
    void setThresholds(const QVariantList& pair);
    QString label() const;
    QString pointName() const;
    QString unitKey() const;
    double upperLine() const;
    double lowerLine() const;
    bool thresholdColor() const;
    QString dotColour() const { return _dot; }
    QString valueText() const { return _value; }
    ChartSeriesList* series() const { return _series; }
    bool loading() const { return _loading; }
    QString failureWord() const { return _failureWord; }
    QDateTime chartStart() const { return _chartStart; }
    int hours() const;
    bool expanded() const { return _expanded; }
    void setExpanded(bool expanded);

    // Asks for today's trend of the point and builds its series.
    Q_INVOKABLE void expand();
    QCoro::Task<void> expandTask();

Q_SIGNALS:
    void setupChanged();
    void statusChanged();
    void chartChanged();
    void expandedChanged();

private:
    Json point() const;
    bool rangeForm() const;
    double threshold(int index) const;
    void refreshStatus();

    QString _pointId;
    QVariantList _thresholds;
    QString _dot = QStringLiteral("fontGray");
    QString _value;
    ChartSeriesList* _series;
    bool _loading = false;
    QString _failureWord;
    QDateTime _chartStart;
    QDateTime _chartEnd;
    bool _expanded = false;
    quint64 _reads = 0;
    QPointer<PointStatus> _status;
    // The point's publications show once a frame.
    FrameBatch _published{[this] { refreshStatus(); }};
};

} // namespace kestil
