#pragma once
// The home tab: the logo, the banner while disconnected, and the favourites on up to three
// tabs (groups, devices, scenes) by what the controller offers.

#include "KestilLib/kestil_json.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QPointer>
#include <QStringList>

namespace kestil {

class StateProvider;

// Registers "favorite" (the index of its favourites tab) in ksys, where it stays.
class DashboardPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList tabs READ tabs NOTIFY rebuilt)
    // The selected tab's word ("group", "dev" or "scene").
    Q_PROPERTY(QString currentTab READ currentTab NOTIFY rebuilt)
    Q_PROPERTY(QStringList groupIds READ groupIds NOTIFY rebuilt)
    Q_PROPERTY(QStringList pointIds READ pointIds NOTIFY rebuilt)
    Q_PROPERTY(QStringList sceneIds READ sceneIds NOTIFY rebuilt)
    // Bumped at every rebuild: the tab's screen is made anew.
    Q_PROPERTY(int generation READ generation NOTIFY rebuilt)
public:
    explicit DashboardPageModel(QQuickItem* parent = nullptr);

    // The tabs, in order, for the offered functions.
    static QStringList tabsFor(bool group, bool scene);
    // Drops "uniview" from the camera settings: the new map, or nothing to write.
    static std::optional<Json> withoutUniview(const Json& settings);

    QStringList tabs() const { return _tabs; }
    QString currentTab() const;
    QStringList groupIds() const { return _groupIds; }
    QStringList pointIds() const { return _pointIds; }
    QStringList sceneIds() const { return _sceneIds; }
    int generation() const { return _generation; }

    // Shown again after another tab: everything is read anew.
    Q_INVOKABLE void rebuild();

Q_SIGNALS:
    void rebuilt();

private:
    QPointer<StateProvider> _favorite;
    QStringList _tabs;
    QStringList _groupIds;
    QStringList _pointIds;
    QStringList _sceneIds;
    int _generation = 0;
};

} // namespace kestil
