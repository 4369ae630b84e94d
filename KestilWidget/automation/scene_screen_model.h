#pragma once
// The list of scene tiles: the controller's scene list (in favourites mode only the scenes
// marked as favourites, chosen again each time the owner's reload tick changes), and what a
// tile does: run its scene, change its star, delete the scene.

#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QSortFilterProxyModel>

namespace kestil {

class DeletionMarks;
class KestilController;

// A scene change the controller confirmed: its scenes read again. Without an answer to that
// read the change still stands; the controller reads the scenes again at its next login.
QCoro::Task<void> reloadScenesAfterChange(QPointer<KestilController> controller);

// The scene list's rows a screen shows, each with its icon as an asset (an icon key outside the
// table draws the default scene's).
class SceneTileModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role
    {
        IconAssetRole = Qt::UserRole + 100,
    };

    // source: the controller's SceneListModel, or none for an empty list.
    explicit SceneTileModel(QAbstractItemModel* source, QObject* parent = nullptr);

    int count() const { return rowCount(); }
    // Only favourites; takes effect at the next refilter().
    void setFavoritesOnly(bool on) { _favoritesOnly = on; }
    bool favoritesOnly() const { return _favoritesOnly; }
    // Chooses the rows again (a star changed since shows or leaves only now).
    void refilter();

    QHash<int, QByteArray> roleNames() const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool _favoritesOnly = false;
};

class SceneScreenModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kestil::IntProvider* reload READ reload WRITE setReload NOTIFY reloadChanged)
    Q_PROPERTY(bool favorite READ favorite WRITE setFavorite NOTIFY favoriteChanged)
    // Per tile the roles "sceneId", "name", "iconAsset" and "owner" (text; "null" for none).
    Q_PROPERTY(kestil::SceneTileModel* tiles READ tiles CONSTANT)
    // The scenes whose deletion went out from this screen (their sheet offers no change) and
    // that the scene list read since has not shown to be still there.
    Q_PROPERTY(QStringList deletionsSent READ deletionsSent NOTIFY deletionsSentChanged)
    // Why no scene is known while no scene list of the controller's was taken: "read_refused"
    // (the login's list refused, or answered in another shape), "connection_timeout" (it got no
    // answer); "" once one was read. An empty list then says so, not "none".
    Q_PROPERTY(QString unreadWord READ unreadWord NOTIFY unreadWordChanged)

public:
    explicit SceneScreenModel(QQuickItem* parent = nullptr);

    IntProvider* reload() const { return _reload; }
    void setReload(IntProvider* tick);
    bool favorite() const { return _tiles->favoritesOnly(); }
    void setFavorite(bool favorite);
    SceneTileModel* tiles() const { return _tiles; }
    QString unreadWord() const;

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

    // Their outcome is told even when this screen went meanwhile (the message bar, or the
    // dialog over the page on top); a deletion without an answer closes its sheet first.
    QCoro::Task<void> executeTask(QString sceneId);
    QCoro::Task<void> deleteTask(QString sceneId);
    QStringList deletionsSent() const;

Q_SIGNALS:
    void reloadChanged();
    void favoriteChanged();
    // A tile's star changed.
    void starChanged(const QString& sceneId);
    // The scene of the open sheet is gone, or may be: the sheet closes.
    void sheetDone();
    void deletionsSentChanged();
    void unreadWordChanged();

private:
    IntProvider* _reload = nullptr;
    SceneTileModel* _tiles;
    DeletionMarks* _marks;
};

} // namespace kestil
