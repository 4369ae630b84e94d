#pragma once
// The administrator's list of air-quality rooms: the page exists with its refresh counter; its
// contents come later.

#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/kestil_screen.h"

namespace kestil {

// Its refresh counter reloads the rooms.
class IaqSettingsPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kestil::IntProvider* refresh READ refresh CONSTANT)
public:
    explicit IaqSettingsPageModel(QQuickItem* parent = nullptr);
    IntProvider* refresh() const { return _refresh; }

private:
    IntProvider* _refresh;
};

} // namespace kestil
