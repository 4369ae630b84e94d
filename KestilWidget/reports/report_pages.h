#pragma once
// Reports and the operation history: the pages exist with their providers; their contents come
// later.

#include "shell/kestil_screen.h"
#include "state_provider.h"

#include <QPointer>

namespace kestil {

// The "report" tab; it follows "language_change" as the main page does.
class ReportPage : public KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int labelRevision READ labelRevision NOTIFY labelRevisionChanged)
public:
    explicit ReportPage(QQuickItem* parent = nullptr);
    int labelRevision() const { return _labelRevision; }
    bool hasWaterMeter() const { return _hasWaterMeter; }
    bool hasEnergyMeter() const { return _hasEnergyMeter; }

Q_SIGNALS:
    void labelRevisionChanged();

private:
    bool _hasWaterMeter = false;
    bool _hasEnergyMeter = false;
    int _labelRevision = 0;
    QPointer<StateProvider> _language;
};

// The operation history of one day. Registers "historyDateSelection" and the four filters.
class HistoryPage : public KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool newestFirst READ newestFirst CONSTANT)
public:
    explicit HistoryPage(QQuickItem* parent = nullptr);
    bool newestFirst() const { return _newestFirst; }

private:
    bool _newestFirst = true;
};

} // namespace kestil
