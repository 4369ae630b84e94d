#pragma once
// The home dashboard: the page exists with what the main page relies on; its contents come
// later.

#include "KestilWidget/shell/kestil_screen.h"

namespace kestil {

// The "home" tab. Registers "favorite" (the index of its favourites tab).
class DashboardPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit DashboardPageModel(QQuickItem* parent = nullptr);
};

} // namespace kestil
