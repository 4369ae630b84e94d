/*
 * Works out what device and group tiles show and keeps them in step with the controller's list
 * models. A tile model picks the source rows whose ids it was given, puts them in the order of
 * those ids, and caches the computed look of a tile by id. A change drops the cached look and is
 * announced with the next frame; the view then reads the row, which computes it anew. The screen
 * models below own the tile models and handle taps, stars and deletions, whose answers may arrive
 * after the screen has gone.
 */
#include "KestilWidget/home/home_tiles.h"

#include "KestilLib/failure_word.h"
#include "KestilLib/global_access.h"
#include "KestilLib/group_status.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/kestil_log.h"
#include "KestilLib/list_models.h"
#include "KestilLib/point_status.h"
#include "KestilWidget/automation/tile_request.h"
#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/shell/kestil_icons.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"
#include "KestilWidget/shell/routes.h"

#include <algorithm>

namespace kestil {

namespace {

// A missing controller or record gives an empty object, so callers need a single test,
// `isEmptyRecord()`, for all the ways a point can be absent.
Json pointRecord(const QString& id)
{
    KestilController* controller = KestilScreen::currentController();
    const auto record = controller ? controller->pointData(id) : nullptr;
    return record ? *record : Json::object();
}

// The state is read apart from the record, and is an empty object when the point has no status
// holder.
Json pointState(const QString& id)
{
    KestilController* controller = KestilScreen::currentController();
    PointStatus* status = controller ? controller->getPointStatusProvider(id) : nullptr;
    return status ? status->state() : Json::object();
}

Json groupRecord(const QString& id)
{
    KestilController* controller = KestilScreen::currentController();
    return controller ? controller->groupData(id) : Json::object();
}

// A value that is not an object counts as empty too, so the callers may read fields once this
// returns false.
bool isEmptyRecord(const Json& record)
{
    return !record.is_object() || record.empty();
}

// The point record a group tile reads its targets from: the live record with its state.
Json targetRecord(const QString& id)
{
    // An empty record is returned before the state is added; otherwise a point with a state but no
    // record would look present.
    Json record = pointRecord(id);
    if (isEmptyRecord(record))
        return record;
    // Where both hold a key, the state wins: a record with "stat" at "off" and a state with "stat"
    // at "on" gives "on".
    const Json state = pointState(id);
    if (state.is_object())
        for (const auto& [key, value] : state.items())
            record[key] = value;
    return record;
}

// A star's tap: the other favourite state is stored, then only that tile is worked out anew.
void toggleStar(KestilScreen& screen, TileListModel* tiles, int row,
                bool (GlobalAccess::*isFavorite)(const Json&),
                QCoro::Task<bool> (GlobalAccess::*setFavorite)(Json, bool))
{
    if (!tiles)
        return;
    // The id is kept rather than the row, because rows may shift while the star is being stored.
    const QString id = tiles->idAt(row);
    const bool on = !(ksys().*isFavorite)(id.toStdString());
    QPointer<TileListModel> shown(tiles);
    // Runs for whatever outcome it is given. The tile reads the stored favourite state again
    // instead of assuming that the change went through, and a tile model replaced meanwhile is
    // left alone.
    auto refresh = [shown, id](auto&&) {
        if (shown)
            shown->refresh(id);
    };
    screen.run((ksys().*setFavorite)(id.toStdString(), on), refresh);
}

} // namespace

// ---- TileListModel

TileListModel::TileListModel(QAbstractItemModel* source, int idRole, QStringList ids,
                             QObject* parent)
    : QAbstractListModel(parent), _source(source), _idRole(idRole), _ids(std::move(ids)),
      _frame([this] { announceChanged(); })
{
    // Maps an id to its place. An id given twice keeps its last place: for [a, b, a] the tile of b
    // comes before that of a.
    for (int i = 0; i < _ids.size(); ++i)
        _order.insert(_ids.at(i), i);
    if (source) {
        // Read directly, without a reset, as no view can be attached while the model is still
        // being built.
        takeSourceRows();
        // A push changes a source row at a time: the rows are announced here instead, at most
        // once a frame.
        connect(source, &QAbstractItemModel::dataChanged, this, &TileListModel::sourceRowsChanged);
        // The rows held here are source row numbers, which go stale as soon as the source inserts,
        // removes or reorders. Each such change is therefore passed on as a full reset, begun
        // before the source changes and ended after it.
        for (auto about : {&QAbstractItemModel::rowsAboutToBeInserted,
                           &QAbstractItemModel::rowsAboutToBeRemoved})
            connect(source, about, this, &TileListModel::sourceAboutToChange);
        for (auto done : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(source, done, this, &TileListModel::sourceChanged);
        // The move signals carry other arguments than the insert and remove signals, so they
        // cannot share the loops above.
        connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this,
                &TileListModel::sourceAboutToChange);
        connect(source, &QAbstractItemModel::rowsMoved, this, &TileListModel::sourceChanged);
        connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this,
                &TileListModel::sourceAboutToChange);
        connect(source, &QAbstractItemModel::layoutChanged, this, &TileListModel::sourceChanged);
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this,
                &TileListModel::sourceAboutToChange);
        // A new list brings new holders and records: everything is worked out again.
        connect(source, &QAbstractItemModel::modelReset, this, [this] {
            // The cache and the pending changes are emptied before the reset ends, because views
            // read the rows again as soon as it does.
            _cache.clear();
            _changed.clear();
            sourceChanged();
        });
        // The source can no longer be read at this point, so the rows are emptied without asking
        // it.
        connect(source, &QObject::destroyed, this, [this] {
            beginResetModel();
            _rows.clear();
            endResetModel();
        });
    }
    connect(this, &QAbstractItemModel::rowsInserted, this, &TileListModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &TileListModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &TileListModel::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &TileListModel::countChanged);
}

// The list is flat: a valid parent is a tile, and a tile has no children.
int TileListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

// Finds the source rows of the wanted ids and sorts them by place. With ids [c, a] and source rows
// a, b, c, the pairs found are (1, 0) and (0, 2), so the rows become [2, 0]. An id that the source
// does not hold gets no tile.
void TileListModel::takeSourceRows()
{
    _rows.clear();
    if (!_source)
        return;
    std::vector<std::pair<int, int>> found; // (place among the ids, source row)
    const int count = _source->rowCount();
    for (int row = 0; row < count; ++row) {
        const auto at = _order.constFind(_source->data(_source->index(row, 0), _idRole).toString());
        if (at != _order.cend())
            found.emplace_back(*at, row);
    }
    // Stable, so that source rows sharing an id keep the order the source gives them.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    _rows.reserve(found.size());
    for (const auto& [place, row] : found)
        _rows.push_back(row);
}

// Skipped while a source change is under way, since `sourceChanged()` reads the rows at its end
// anyway and a second reset must not begin inside the first.
void TileListModel::relist()
{
    if (_resetting)
        return;
    beginResetModel();
    takeSourceRows();
    endResetModel();
}

// The flag lets one reset cover several announcements: a further one before the change has ended
// does not begin another.
void TileListModel::sourceAboutToChange()
{
    if (_resetting)
        return;
    _resetting = true;
    beginResetModel();
}

// Also works when no announcement came first, by beginning the reset itself. The rows are read
// between begin and end, as Qt requires of a reset.
void TileListModel::sourceChanged()
{
    if (!_resetting)
        beginResetModel();
    _resetting = false;
    takeSourceRows();
    endResetModel();
}

// A row outside the list gives an invalid index, and with it an empty id.
QString TileListModel::idAt(int row) const
{
    return data(index(row, 0), _idRole).toString();
}

// The -1 for an unknown id is relied on by `announceChanged()`, where it becomes an invalid index
// and is passed over.
int TileListModel::rowOfId(const QString& id) const
{
    for (int row = 0; row < rowCount(); ++row)
        if (idAt(row) == id)
            return row;
    return -1;
}

// The source's role names stay usable in a tile. The tile's own roles come on top and must lie
// above those of the source, because `data()` forwards whatever is below `BadgesRole`.
QHash<int, QByteArray> TileListModel::roleNames() const
{
    QHash<int, QByteArray> names = _source ? _source->roleNames() : QAbstractListModel::roleNames();
    names.insert(BadgesRole, "badges");
    names.insert(IconAssetRole, "iconAsset");
    names.insert(IconColorRole, "iconColor");
    names.insert(FavoriteRole, "favoriteStar");
    names.insert(BlankRole, "blank");
    return names;
}

// Computes an id once and then answers from the cache until a change or a source reset drops it.
// The reference points into the cache, so it should be used before the cache is altered again.
const TileListModel::Shown& TileListModel::shown(const QString& id) const
{
    auto at = _cache.find(id);
    if (at == _cache.end())
        at = _cache.insert(id, compute(id));
    return *at;
}

QVariant TileListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(_rows.size()) || !_source)
        return {};
    const QModelIndex at = _source->index(_rows[size_t(index.row())], 0);
    // The source's own roles are passed straight through and never start a computation.
    if (role < BadgesRole)
        return _source->data(at, role);
    const QString id = _source->data(at, _idRole).toString();
    if (id.isEmpty())
        return {};
    const Shown& s = shown(id);
    switch (role) {
    case BadgesRole:
        return s.badges;
    case IconAssetRole:
        return s.iconAsset;
    case IconColorRole:
        return s.iconColor;
    case FavoriteRole:
        return s.favorite;
    case BlankRole:
        return s.blank;
    default:
        return {};
    }
}

// The empty role list stands for every role.
void TileListModel::refresh(const QString& id)
{
    markChanged(id, {});
}

// Gathers the roles of one id until the next frame: {1} followed by {1, 2} gives {1, 2}, and an
// empty list after that makes it every role, which later additions do not narrow.
void TileListModel::markChanged(const QString& id, const QList<int>& roles)
{
    // Dropped at once and not with the frame, so that a view reading in between already gets the
    // new look.
    _cache.remove(id);
    const auto held = _changed.constFind(id);
    if (held == _changed.cend())
        _changed.insert(id, roles);
    else if (!held->isEmpty()) {
        // Every role stays every role; otherwise the roles add up.
        QList<int>& all = _changed[id];
        if (roles.isEmpty())
            all.clear();
        else
            for (int role : roles)
                if (!all.contains(role))
                    all.append(role);
    }
    _frame.mark();
}

void TileListModel::announceChanged()
{
    // The source names its own roles only: the tile's are announced with them (worked out anew
    // when the view reads them).
    static const QList<int> tileRoles{BadgesRole, IconAssetRole, IconColorRole, FavoriteRole,
                                      BlankRole};
    // The pending changes are taken out before anything is emitted, so a change marked by a
    // listener waits for the next frame and does not disturb this loop.
    const QHash<QString, QList<int>> changed = std::exchange(_changed, {});
    const auto* live = qobject_cast<const LiveListModel*>(sourceModel());
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        // A live source knows its rows by id; an id it does not hold has no tile.
        const int row = live ? live->rowOf(it.key()) : -1;
        const auto place = std::find(_rows.cbegin(), _rows.cend(), row);
        // For a live source the source row is translated into a tile row by its place in `_rows`:
        // with [2, 0], source row 0 is tile row 1. Another source is searched by id.
        const QModelIndex shown = !live ? index(rowOfId(it.key()), 0)
                                  : row >= 0 && place != _rows.cend()
                                      ? index(int(place - _rows.cbegin()), 0)
                                      : QModelIndex();
        if (!shown.isValid())
            continue;
        // To Qt an empty role list means that all roles changed. Adding the tile roles to it would
        // narrow it to those five, so it is passed on as it is.
        Q_EMIT dataChanged(shown, shown, it->isEmpty() ? QList<int>() : *it + tileRoles);
    }
}

// A source row without a tile here is dropped before it is marked, so changes to other points cost
// no frame.
void TileListModel::sourceRowsChanged(const QModelIndex& from, const QModelIndex& to,
                                      const QList<int>& roles)
{
    for (int row = from.row(); row <= to.row(); ++row) {
        const QString id = sourceModel()->data(sourceModel()->index(row, 0), _idRole).toString();
        if (_order.contains(id))
            markChanged(id, roles);
    }
}

// ---- DeviceTileModel

DeviceTileModel::DeviceTileModel(QAbstractItemModel* source, QStringList ids, QObject* parent)
    : TileListModel(source, PointListModel::PointIdRole, std::move(ids), parent)
{}

TileListModel::Shown DeviceTileModel::compute(const QString& id) const
{
    Shown s;
    const Json record = pointRecord(id);
    // Read before the check for an empty record, so a blank tile still shows the right star.
    s.favorite = ksys().isFavoriteDevice(id.toStdString());
    if (isEmptyRecord(record)) {
        s.blank = true;
        return s;
    }
    // The colour and the badges are worked out from this one state, so they cannot disagree about
    // a change that arrives in between.
    const Json state = DeviceTile::shownState(record, pointState(id));
    s.iconAsset = KestilIcons::pointIcon(json::text(record, "icon"));
    s.iconColor = DeviceTile::iconColor(state);
    s.badges = toVariantList(DeviceTile::getMonitoringItems(record, state));
    return s;
}

// ---- GroupTileModel

GroupTileModel::GroupTileModel(QAbstractItemModel* source, QStringList ids, QObject* parent)
    : TileListModel(source, GroupListModel::GroupIdRole, std::move(ids), parent)
{
    followTargets();
    // A reload brings new statuses and targets.
    if (KestilController* controller = KestilScreen::currentController())
        connect(controller, &KestilController::groupsChanged, this, [this] {
            // The list model has taken the new list by now (it listens first): list anew.
            relist();
            followTargets();
            // `relist()` leaves the cache alone, so each id is marked here; otherwise a group
            // could keep the look of its old record.
            for (const QString& id : this->ids())
                refresh(id);
        });
}

// Group tiles show values of points, whose changes do not come through the group list. The
// statuses of those points are watched directly instead.
void GroupTileModel::followTargets()
{
    // The old watches go first. Without this each reload would add another connection for the same
    // point, and former targets would still refresh the tile.
    for (const auto& c : _targetWatches)
        disconnect(c);
    _targetWatches.clear();
    KestilController* controller = KestilScreen::currentController();
    if (!controller)
        return;
    for (const QString& group : ids()) {
        for (const QString& point :
             GroupTile::watchedTargets(groupRecord(group), &kestil::pointRecord)) {
            PointStatus* status = controller->getPointStatusProvider(point);
            // The watch refreshes the group and not the point, since the tiles are keyed by group.
            // A point that is a target in two groups gets a watch for each of them.
            if (status)
                _targetWatches.push_back(connect(status, &PointStatus::stateChanged, this,
                                                 [this, group] { refresh(group); }));
        }
    }
}

TileListModel::Shown GroupTileModel::compute(const QString& id) const
{
    Shown s;
    const Json data = groupRecord(id);
    s.favorite = ksys().isFavoriteGroup(id.toStdString());
    if (isEmptyRecord(data)) {
        s.blank = true;
        return s;
    }
    KestilController* controller = KestilScreen::currentController();
    GroupStatus* status = controller ? controller->getGroupStatusProvider(id) : nullptr;
    const Json state = status ? status->state() : Json::object();
    s.iconAsset = KestilIcons::groupIcon(json::text(data, "icon"));
    // Active needs both: the "mon" flag of the record and "stat" at "on" in the state. With "mon"
    // off the icon stays "fontBlack" even when the state says "on".
    s.iconColor = json::flag(data, "mon") && json::field(state, "stat") == "on"
                      ? QStringLiteral("active")
                      : QStringLiteral("fontBlack");
    // The lookup is handed over as a function, so the target points are read with their present
    // state whenever the tile is computed.
    s.badges = toVariantList(GroupTile::getMonitoringItems(data, state, &targetRecord));
    return s;
}

// ---- DeviceScreenModel

DeviceScreenModel::DeviceScreenModel(QQuickItem* parent) : KestilScreen(parent)
{
    if (KestilController* controller = currentController())
        connect(controller, &KestilController::pointListReadChanged, this,
                &DeviceScreenModel::unreadWordChanged);
}

QString DeviceScreenModel::unreadWord() const
{
    const KestilController* controller = currentController();
    return controller ? controller->pointListUnreadWord() : QString();
}

// Leaves out points that have no record and, on a favourites screen, those without a star. The
// result is fixed for the life of the tile model: taking a star away redraws the tile but does not
// remove it.
QStringList DeviceScreenModel::tileIds(const QStringList& ids, bool favorite)
{
    QStringList shown;
    for (const QString& id : ids) {
        if (isEmptyRecord(pointRecord(id)))
            continue;
        if (favorite && !ksys().isFavoriteDevice(id.toStdString()))
            continue;
        shown.append(id);
    }
    return shown;
}

void DeviceScreenModel::componentComplete()
{
    KestilScreen::componentComplete();
    setup();
}

void DeviceScreenModel::setup()
{
    // The tile model doubles as the mark that setup has run.
    if (_tiles)
        return;
    KestilController* controller = currentController();
    // The tiles are decided once, when the screen is made.
    _tiles = new DeviceTileModel(controller ? controller->pointListModel() : nullptr,
                                 tileIds(_pointIds, _favorite), this);
    Q_EMIT tilesChanged();
}

void DeviceScreenModel::tap(int row)
{
    if (!_tiles)
        return;
    const QString id = _tiles->idAt(row);
    const Json record = pointRecord(id);
    // The route is worked out at the time of the tap from the present record and state. A route
    // other than the two below opens nothing.
    const QString route = DeviceTile::tapRoute(record, pointState(id));
    if (route == Routes::irDevOperationPage)
        Navigator::instance().push(Routes::irDevOperation(id));
    else if (route == Routes::devOperationPage)
        Navigator::instance().push(Routes::devOperation(id));
}

void DeviceScreenModel::toggleFavorite(int row)
{
    toggleStar(*this, _tiles, row, &GlobalAccess::isFavoriteDevice,
               &GlobalAccess::setFavoriteDevice);
}

// ---- GroupScreenModel

GroupScreenModel::GroupScreenModel(QQuickItem* parent)
    : KestilScreen(parent), _marks(new DeletionMarks(this)), _tick(new IntProvider(0)),
      _loading(new FutureProvider(this))
{
    connect(_marks, &DeletionMarks::changed, this, &GroupScreenModel::deletionsSentChanged);
    if (KestilController* controller = currentController())
        connect(controller, &KestilController::groupsChanged, _marks, &DeletionMarks::listRead);
    // Kept alive in ksys: the newest list is the one a deletion or a save reloads.
    ksys().setProvider(keys::group_screen_refresh, _tick);
    ksys().setProvider(keys::group_contents_refresh, new IntProvider(0));
    // Loads the group list. The controller is held weakly and checked again after the wait, as it
    // may be gone by then.
    _loading->setProducer([]() -> QCoro::Task<QVariant> {
        // The controller may go (a logout, another one chosen) while the groups load.
        QPointer<KestilController> controller = currentController();
        if (!controller)
            co_return QVariant(QStringList());
        // Not logged in: nothing can be read, the groups held are what the controller holds as
        // far as is known. The screen made at the new login reads them again.
        if (!controller->channel().isOpen())
            co_return QVariant(controller->groupIdList());
        const bool read = co_await controller->updateGroup();
        if (!controller)
            co_return QVariant(QStringList());
        // Refused, or an answer it could not take: not read, and the groups held stay on show.
        if (!read)
            throwNotRead(controller);
        // Bumped after a successful read alone, so that open group pages do not reload on account
        // of a list that was not read.
        if (auto* contents = ksys().getProviderAs<IntProvider>(keys::group_contents_refresh))
            bumpReloadTick(*contents);
        co_return QVariant(controller->groupIdList());
    });
    // Ties the load to the counter registered above: bumping it after a save or a deletion runs
    // the producer again.
    _loading->watch(_tick);
    // Both signals lead to the same method. It rebuilds the tiles from the provider's present
    // state, so being called twice for one load does no harm.
    connect(_loading, &FutureProvider::loadingChanged, this, &GroupScreenModel::takeLoad);
    connect(_loading, &StateProvider::valueChanged, this, &GroupScreenModel::takeLoad);
}

QString GroupScreenModel::failureWord() const
{
    return failed() ? readFailureWordKey(_loading->error()) : QString();
}

bool GroupScreenModel::admin() const
{
    KestilController* controller = currentController();
    return controller && controller->accountClass() == u"Admin";
}

void GroupScreenModel::componentComplete()
{
    KestilScreen::componentComplete();
    load();
}

void GroupScreenModel::takeLoad()
{
    // Deleted later and not at once, since a view may still be using the model while this runs.
    // The pointer is cleared now, and `tilesChanged` tells the view to let go.
    if (_tiles) {
        _tiles->deleteLater();
        _tiles = nullptr;
    }
    // While a load runs there is no tile model at all.
    if (!_loading->loading()) {
        KestilController* controller = currentController();
        // A read that failed says so over the groups held, as the controller last listed them.
        const QStringList listed = !_loading->error().isEmpty()
                                       ? (controller ? controller->groupIdList() : QStringList())
                                       : _loading->value().toStringList();
        QStringList ids;
        for (const QString& id : listed)
            if (!_favorite || ksys().isFavoriteGroup(id.toStdString()))
                ids.append(id);
        // Holds the whole list, while the tiles may hold a part of it: with g1, g2 and g3 listed
        // and only g2 starred, a favourites screen has one tile but three ids here.
        _groupIds = listed;
        _tiles = new GroupTileModel(controller ? controller->groupListModel() : nullptr, ids, this);
    }
    Q_EMIT tilesChanged();
    Q_EMIT loadingChanged();
}

void GroupScreenModel::tap(int row)
{
    // The row is checked first, because an empty id would otherwise be put into the route.
    if (_tiles && row >= 0 && row < _tiles->count())
        Navigator::instance().push(Routes::groupContents(_tiles->idAt(row)));
}

void GroupScreenModel::toggleFavorite(int row)
{
    toggleStar(*this, _tiles, row, &GlobalAccess::isFavoriteGroup, &GlobalAccess::setFavoriteGroup);
}

void GroupScreenModel::edit(const QString& groupId)
{
    // A group whose deletion went out is changed no more.
    if (admin() && !_marks->contains(groupId))
        Navigator::instance().push(Routes::groupEdit(groupId, false));
}

QStringList GroupScreenModel::deletionsSent() const
{
    return _marks->ids();
}

// The arguments are taken by value because the coroutine outlives the call; references could
// dangle after the first wait.
QCoro::Task<bool> GroupScreenModel::deleteGroup(QString groupId, QPointer<QObject> sheet)
{
    const ConfDialog::Result confirmed = co_await ConfDialog::deleteConfirm(this);
    if (confirmed != true)
        co_return false;
    KestilController* controller = currentController();
    QCoro::Task<bool> request = controller ? controller->deleteGroup(groupId) : ready(false);
    // Marked before the answer is awaited, so `edit()` refuses the group while its deletion is
    // still open.
    _marks->sent(groupId);
    // From here on this screen may go (made anew at a new login) while the answer waits: only
    // `self` is read, and the outcome is still told.
    QPointer<GroupScreenModel> self(this);
    QPointer<DeletionMarks> marks(_marks);
    const TileOutcome outcome = co_await awaitApart(this, std::move(request), true);
    // The marks are told of every outcome, including a failure, before the branches below return.
    if (marks)
        marks->ended(groupId, outcome);
    if (outcome == TileOutcome::Done) {
        // The counter is looked up anew and not taken from a member, since this screen may be gone
        // and a newer list registered in its place.
        if (auto* tick = ksys().getProviderAs<IntProvider>(keys::group_screen_refresh))
            bumpReloadTick(*tick);
        co_return true;
    }
    const QString word = tileFailureWord(outcome, QStringLiteral("false"));
    if (outcome == TileOutcome::Unanswered) {
        // The group may be gone: its sheet closes, and the page on top says so.
        if (sheet)
            QMetaObject::invokeMethod(sheet, "finish", Q_ARG(QVariant, QVariant(true)));
        tellPageOnTop(word);
        co_return true;
    }
    // With the screen gone there is nothing to attach a dialog to, so the page on top shows the
    // word.
    if (!self) {
        tellPageOnTop(word);
        co_return false;
    }
    co_await ConfDialog::error(self.data(), word);
    co_return false;
}

void GroupScreenModel::deleteFromSheet(const QString& groupId, QObject* sheet)
{
    QPointer<QObject> target(sheet);
    auto close = [target](std::optional<bool> deleted) {
        // The sheet closes when the deletion reports true. A refusal, a cancelled question or an
        // empty value leaves it open, and a sheet that is already gone is skipped.
        if (deleted.value_or(false) && target)
            QMetaObject::invokeMethod(target, "finish", Q_ARG(QVariant, QVariant(true)));
    };
    run(deleteGroup(groupId, target), close);
}

} // namespace kestil
