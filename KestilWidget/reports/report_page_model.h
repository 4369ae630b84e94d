#pragma once
// Reports: the page exists with what the main page relies on; its contents come later.

#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QPointer>

namespace kestil {

// The "report" tab; it follows "language_change" as the main page does.
class ReportPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int labelRevision READ labelRevision NOTIFY labelRevisionChanged)
public:
    explicit ReportPageModel(QQuickItem* parent = nullptr);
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

} // namespace kestil
