#pragma once
// Home dashboard, groups and air-quality rooms: the pages exist with what the main page and the
// System menu rely on; their contents come later.

#include "shell/kestil_screen.h"
#include "state_provider.h"

namespace kestil {

// The "home" tab. Registers "favorite" (the index of its favourites tab).
class DashboardPage : public KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit DashboardPage(QQuickItem* parent = nullptr);
};

// The "group" tab.
class GroupPage : public KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList groupIds READ groupIds CONSTANT)
public:
    explicit GroupPage(QQuickItem* parent = nullptr);
    QStringList groupIds() const { return _groupIds; }

private:
    QStringList _groupIds;
};

// The administrator's list of air-quality rooms; its refresh counter reloads them.
class IaqSettingsPage : public KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kestil::IntProvider* refresh READ refresh CONSTANT)
public:
    explicit IaqSettingsPage(QQuickItem* parent = nullptr);
    IntProvider* refresh() const { return _refresh; }

private:
    IntProvider* _refresh;
};

} // namespace kestil
