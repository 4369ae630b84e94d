#pragma once
// Scenes, schedules, interlocks and changeover groups: the pages exist with their reload
// counters; their lists come later.

#include "shell/kestil_screen.h"
#include "state_provider.h"

namespace kestil {

// A page whose list is reloaded whenever its counter changes.
class ReloadingPage : public KestilScreen
{
    Q_OBJECT
    Q_PROPERTY(kestil::IntProvider* reload READ reload CONSTANT)
public:
    ReloadingPage(const QString& title, QQuickItem* parent);
    IntProvider* reload() const { return _reload; }

private:
    IntProvider* _reload;
};

// The "scene" tab.
class ScenePage : public ReloadingPage
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ScenePage(QQuickItem* parent = nullptr)
        : ReloadingPage(QStringLiteral("scene"), parent)
    {}
};

class SchedulePage : public ReloadingPage
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit SchedulePage(QQuickItem* parent = nullptr)
        : ReloadingPage(QStringLiteral("schedule"), parent)
    {}
};

class InterlockPage : public ReloadingPage
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit InterlockPage(QQuickItem* parent = nullptr)
        : ReloadingPage(QStringLiteral("interlock"), parent)
    {}
};

class ChangeoverPage : public ReloadingPage
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ChangeoverPage(QQuickItem* parent = nullptr)
        : ReloadingPage(QStringLiteral("change_over"), parent)
    {}
};

} // namespace kestil
