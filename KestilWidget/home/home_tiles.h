#pragma once
// The device and group lists of the home pages: the controller's point and group list models,
// cut to the ids a screen shows, in that order, each row with what its tile draws. The rows that
// pushes changed are announced together once per frame, and a tile's badges are worked out when
// the view reads them after that: once a frame at most, from the newest values.

#include "KestilLib/kestil_json.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/home/tile_badges.h"
#include "KestilWidget/shell/frame_batch.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <vector>

namespace kestil {

class DeletionMarks;
class GroupStatus;
class PointStatus;

// The rows of a live list whose ids are given, in the given order. Its own list model rather
// than a sorting proxy: a proxy connects two dozen source signals by name, which made every
// device and group screen noticeably slower to open.
class TileListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    // Shown beside the source's roles.
    enum Role
    {
        BadgesRole = Qt::UserRole + 100,
        IconAssetRole,
        IconColorRole,
        FavoriteRole,
        BlankRole, // the record is gone: an empty box
    };

    int count() const { return rowCount(); }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QAbstractItemModel* sourceModel() const { return _source; }
    QString idAt(int row) const;
    Q_INVOKABLE int rowOfId(const QString& id) const;
    QStringList ids() const { return _ids; }
    QHash<int, QByteArray> roleNames() const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Recomputes the row of that id (a favourite star, a target point's push) at the next frame.
    void refresh(const QString& id);

Q_SIGNALS:
    void countChanged();

protected:
    struct Shown
    {
        QVariantList badges;
        QString iconAsset;
        QString iconColor;
        bool favorite = false;
        bool blank = false;
    };
    TileListModel(QAbstractItemModel* source, int idRole, QStringList ids, QObject* parent);
    virtual Shown compute(const QString& id) const = 0;
    // Lists the source's rows of the ids anew (the source's rows came and went): the view starts
    // over.
    void relist();

private:
    void sourceRowsChanged(const QModelIndex& from, const QModelIndex& to, const QList<int>& roles);
    // Marks the row of that id for the next frame, with the source's roles that changed (none:
    // every role).
    void markChanged(const QString& id, const QList<int>& roles);
    void announceChanged();
    const Shown& shown(const QString& id) const;
    void takeSourceRows();
    // A change of the source's rows resets this model from its announcement to its end.
    void sourceAboutToChange();
    void sourceChanged();

    QPointer<QAbstractItemModel> _source;
    // The source rows shown, in the order of the ids.
    std::vector<int> _rows;
    bool _resetting = false;
    int _idRole;
    QStringList _ids;
    QHash<QString, int> _order;
    mutable QHash<QString, Shown> _cache;
    // Rows changed since the last frame, by id, and the source roles they changed.
    QHash<QString, QList<int>> _changed;
    FrameBatch _frame;
};

// Points: "Refrige" shows cooling, a point that does not communicate shows inactive.
class DeviceTileModel : public TileListModel
{
    Q_OBJECT
public:
    DeviceTileModel(QAbstractItemModel* source, QStringList ids, QObject* parent = nullptr);

protected:
    Shown compute(const QString& id) const override;
};

// Groups: the row also follows its target points.
class GroupTileModel : public TileListModel
{
    Q_OBJECT
public:
    GroupTileModel(QAbstractItemModel* source, QStringList ids, QObject* parent = nullptr);

protected:
    Shown compute(const QString& id) const override;

private:
    void followTargets();
    std::vector<QMetaObject::Connection> _targetWatches;
};

// A device list: every listed point with a record, or only the favourite ones.
class DeviceScreenModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList pointIds READ pointIds WRITE setPointIds NOTIFY tilesChanged)
    Q_PROPERTY(bool favorite READ favorite WRITE setFavorite NOTIFY tilesChanged)
    Q_PROPERTY(kestil::TileListModel* tiles READ tiles NOTIFY tilesChanged)
    // Why no point is known while no point list was read since the start: "read_refused" (the
    // login's list refused, or answered in another shape), "connection_timeout" (it got no
    // answer); "" once one was read. No tile is then no sign of no device.
    Q_PROPERTY(QString unreadWord READ unreadWord NOTIFY unreadWordChanged)
public:
    explicit DeviceScreenModel(QQuickItem* parent = nullptr);

    QStringList pointIds() const { return _pointIds; }
    void setPointIds(const QStringList& ids) { _pointIds = ids; }
    bool favorite() const { return _favorite; }
    void setFavorite(bool on) { _favorite = on; }
    TileListModel* tiles() const { return _tiles; }
    QString unreadWord() const;

    // The ids that get a tile: known points, and favourites only when asked.
    static QStringList tileIds(const QStringList& ids, bool favorite);

    // A tap on the tile of that row: the operation page for an operable, communicating point.
    Q_INVOKABLE void tap(int row);
    Q_INVOKABLE void toggleFavorite(int row);
    // Decides the tiles (done once, when QML has set the arguments).
    void setup();

Q_SIGNALS:
    void tilesChanged();
    void unreadWordChanged();

protected:
    void componentComplete() override;

private:
    QStringList _pointIds;
    bool _favorite = false;
    DeviceTileModel* _tiles = nullptr;
};

// A group list: reloads the groups when made and at each change of its refresh tick.
class GroupScreenModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList groupIds READ groupIds WRITE setGroupIds NOTIFY tilesChanged)
    Q_PROPERTY(bool favorite READ favorite WRITE setFavorite NOTIFY tilesChanged)
    Q_PROPERTY(kestil::TileListModel* tiles READ tiles NOTIFY tilesChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY loadingChanged)
    // Why the groups shown were not read now: the read's failure word; "" when read.
    Q_PROPERTY(QString failureWord READ failureWord NOTIFY loadingChanged)
    Q_PROPERTY(bool admin READ admin CONSTANT)
    Q_PROPERTY(QStringList deletionsSent READ deletionsSent NOTIFY deletionsSentChanged)
public:
    explicit GroupScreenModel(QQuickItem* parent = nullptr);

    QStringList groupIds() const { return _groupIds; }
    void setGroupIds(const QStringList& ids) { _groupIds = ids; }
    bool favorite() const { return _favorite; }
    void setFavorite(bool on) { _favorite = on; }
    TileListModel* tiles() const { return _tiles; }
    bool loading() const { return _loading->loading(); }
    bool failed() const { return !_loading->loading() && !_loading->error().isEmpty(); }
    QString failureWord() const;
    bool admin() const;
    FutureProvider* loadingProvider() const { return _loading; }
    // Reloads the groups (done when QML has set the arguments).
    void load() { _loading->run(); }

    Q_INVOKABLE void tap(int row);
    Q_INVOKABLE void toggleFavorite(int row);
    // The long-press sheet's actions.
    Q_INVOKABLE void edit(const QString& groupId);
    // Asks, deletes, and answers whether the sheet may close. Its outcome is told even when this
    // screen went meanwhile; without an answer the sheet closes itself first.
    QCoro::Task<bool> deleteGroup(QString groupId, QPointer<QObject> sheet = nullptr);
    Q_INVOKABLE void deleteFromSheet(const QString& groupId, QObject* sheet);
    // The groups whose deletion went out from this screen (their sheet offers no change) and
    // that the group list read since has not shown to be still there.
    QStringList deletionsSent() const;

Q_SIGNALS:
    void tilesChanged();
    void loadingChanged();
    void deletionsSentChanged();

protected:
    void componentComplete() override;

private:
    void takeLoad();

    QStringList _groupIds;
    DeletionMarks* _marks;
    bool _favorite = false;
    IntProvider* _tick;
    FutureProvider* _loading;
    GroupTileModel* _tiles = nullptr;
};

} // namespace kestil
