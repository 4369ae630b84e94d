#pragma once
// The base of the automation pages (scenes, schedules, interlocks and changeover groups): each
// list is reloaded whenever its counter changes.

#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/kestil_screen.h"

namespace kestil {

// A page whose list is reloaded whenever its counter changes.
class ReloadingPage : public kestil::KestilScreen
{
    Q_OBJECT
    Q_PROPERTY(kestil::IntProvider* reload READ reload CONSTANT)
public:
    ReloadingPage(const QString& title, QQuickItem* parent);
    IntProvider* reload() const { return _reload; }

private:
    IntProvider* _reload;
};

} // namespace kestil
