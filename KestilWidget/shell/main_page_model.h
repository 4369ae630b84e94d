#pragma once
// The page that holds the app's tabs under the bottom navigation bar after a login.

#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QPointer>
#include <QVariantList>
#include <functional>

namespace kestil {

struct MainTab
{
    QString name; // word key of the label, also the tab's name
    QString icon;
    QString activeIcon;
    QString pageType; // the page's type in one of the page modules
};

// The tabs for what the controller offers and the account's class, in bar order. The account
// class is asked only after "group" and "scene", the report functions only for "Admin" and
// only until the first that is offered.
QList<MainTab> mainTabs(const std::function<bool(const QString&)>& isAvailable,
                        const std::function<QString()>& accountClass);

class MainPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    // Each entry: {"name", "icon", "activeIcon"}.
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY tabsChanged)
    Q_PROPERTY(kestil::IntProvider* tabIndex READ tabIndex CONSTANT)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)

public:
    explicit MainPageModel(QQuickItem* parent = nullptr);

    QVariantList tabs() const { return _tabs; }
    IntProvider* tabIndex() const { return _tabIndex; }
    int currentIndex() const { return int(_tabIndex->get()); }

    // A tap on bar item `index`: written only when it is not the tab already shown.
    Q_INVOKABLE void select(int index);
    // The page of the entry at `index`, made on the first call (the tab shown first is made
    // with the main page, the others when they are first shown: a tab never opened costs
    // nothing); null when there is no such entry or its page cannot be made.
    Q_INVOKABLE QObject* contentsPage(int index);

Q_SIGNALS:
    void tabsChanged();
    void currentIndexChanged();

protected:
    void componentComplete() override;

private:
    // The tabs the account's functions allow, worked out at each login; tabs that stay keep
    // their pages and the one shown stays shown.
    void makeTabs();
    // The tabs' names, in bar order.
    QStringList tabNames() const;
    QObject* createPage(const QString& type);

    QVariantList _tabs;
    struct TabPage
    {
        QString type;
        QPointer<QObject> page;
        bool tried = false;
    };
    QList<TabPage> _pages;
    IntProvider* _tabIndex;
};

} // namespace kestil
