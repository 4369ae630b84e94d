#pragma once
// The list of scene tiles: built from the controller's scene list each time the owner's reload
// tick changes (in favourites mode only the scenes marked as favourites), and what a tile does:
// run its scene, change its star, delete the scene.

#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QVariantList>

namespace kestil {

class SceneScreenModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kestil::IntProvider* reload READ reload WRITE setReload NOTIFY reloadChanged)
    Q_PROPERTY(bool favorite READ favorite WRITE setFavorite NOTIFY favoriteChanged)
    // "loading", "failed" or "loaded".
    Q_PROPERTY(QString listState READ listState NOTIFY listStateChanged)
    // Per tile: "sceneId", "name", "icon" (asset), "owner" (text; "null" for none), as the
    // records held them when the list was built.
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY listStateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit SceneScreenModel(QQuickItem* parent = nullptr);

    IntProvider* reload() const { return _reload; }
    void setReload(IntProvider* tick);
    bool favorite() const { return _favorite; }
    void setFavorite(bool favorite);
    QString listState() const;
    QVariantList tiles() const;
    bool busy() const { return _busy; }

    Q_INVOKABLE bool isFavorite(const QString& sceneId) const;
    Q_INVOKABLE void setFavoriteScene(const QString& sceneId, bool on);
    // Whether this login may edit or delete a scene of that owner (the long press).
    Q_INVOKABLE bool mayChange(const QString& owner) const { return mayChangeScene(owner); }
    // The one rule for the tile and the editor: an administrator, or a login whose non-empty
    // account id is the owner (the owner as text; "null" for none).
    static bool mayChangeScene(const QString& owner);
    // The scene editor for that scene (a tap, or the sheet's "edit_scene"), or a new scene when
    // the id is empty (the tab's "+"), over this list's reload tick.
    Q_INVOKABLE void openEditor(const QString& sceneId);
    Q_INVOKABLE void execute(const QString& sceneId);
    Q_INVOKABLE void deleteCallback(const QString& sceneId);

    QCoro::Task<void> executeTask(QString sceneId);
    QCoro::Task<void> deleteTask(QString sceneId);

Q_SIGNALS:
    void reloadChanged();
    void favoriteChanged();
    void listStateChanged();
    void busyChanged();
    // A tile's star changed.
    void starChanged(const QString& sceneId);
    // The scene of the open sheet is gone: the sheet closes.
    void sheetDone();

private:
    void setBusy(bool busy);

    IntProvider* _reload = nullptr;
    bool _favorite = false;
    bool _busy = false;
    FutureProvider* _request;
};

} // namespace kestil
