#pragma once
// The "report" tab: the reports the controller offers, in two cards.

#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <functional>

namespace kestil {

struct ReportEntry
{
    QString name; // the WordKey of the label
    QString icon;
};

// The two cards of the menu, gated by the offered functions and the meters found.
QList<QList<ReportEntry>> reportMenu(const std::function<bool(const QString&)>& isAvailable,
                                     bool hasEnergyMeter, bool hasWaterMeter);

class ReportPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    // Two lists of {name, icon}, one per card.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY cardsChanged)
    Q_PROPERTY(int labelRevision READ labelRevision NOTIFY cardsChanged)
public:
    explicit ReportPageModel(QQuickItem* parent = nullptr);
    int labelRevision() const { return _labelRevision; }
    bool hasWaterMeter() const { return _hasWaterMeter; }
    bool hasEnergyMeter() const { return _hasEnergyMeter; }
    QVariantList cards() const { return _cards; }

    // A tap: a fresh report page on the stack.
    Q_INVOKABLE void activate(const QString& name);
    // Scans the meters again and rebuilds the cards.
    Q_INVOKABLE void rebuild();

Q_SIGNALS:
    void cardsChanged();

protected:
    void componentComplete() override;

private:
    // The flags are only ever set: a meter once seen keeps its report for the page's life.
    bool _hasWaterMeter = false;
    bool _hasEnergyMeter = false;
    int _labelRevision = 0;
    QVariantList _cards;
};

} // namespace kestil
