/*
 * Feeds the scene tiles and carries out what a tile asks for. Rows come from the controller's
 * scene list through SceneTileModel, which adds the icon asset and, in favourites mode, leaves out
 * unmarked scenes. Runs and deletions are coroutines that may outlast the screen, so they hold
 * guarded pointers and report through the message bar, a dialog or the page on top. A deletion is
 * marked before it is sent, and while the mark stands the editor does not open for that scene.
 */
#include "KestilWidget/automation/scene_screen_model.h"

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/list_models.h"
#include "KestilWidget/automation/tile_request.h"
#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/shell/kestil_icons.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/routes.h"
#include "KestilWidget/shell/ui_host.h"

namespace kestil {

QCoro::Task<void> reloadScenesAfterChange(QPointer<KestilController> controller)
{
    if (!controller)
        co_return;
    try {
        // Only a missing answer is swallowed here; another exception still reaches the caller that
        // awaits this task.
        co_await controller->updateScene();
    } catch (const ReplyTimeoutError&) {
    }
}

SceneTileModel::SceneTileModel(QAbstractItemModel* source, QObject* parent)
    : QSortFilterProxyModel(parent)
{
    // The rows follow the list as it comes; a star takes effect at the next refilter().
    setDynamicSortFilter(false);
    if (source)
        setSourceModel(source);
    // The count is not stored but read from rowCount(), so the signals that can come with a
    // different number of rows are passed on as countChanged.
    connect(this, &QAbstractItemModel::rowsInserted, this, &SceneTileModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &SceneTileModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &SceneTileModel::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &SceneTileModel::countChanged);
}

void SceneTileModel::refilter()
{
    invalidateFilter();
}

QHash<int, QByteArray> SceneTileModel::roleNames() const
{
    QHash<int, QByteArray> names = QSortFilterProxyModel::roleNames();
    // Added to the source's own role names, so a delegate reads "iconAsset" beside the roles of
    // the scene list.
    names.insert(IconAssetRole, "iconAsset");
    return names;
}

QVariant SceneTileModel::data(const QModelIndex& index, int role) const
{
    if (role != IconAssetRole)
        return QSortFilterProxyModel::data(index, role);
    // The asset is worked out at each read from the row's icon key, so it needs no store of its
    // own that could fall behind the list.
    return KestilIcons::sceneIcon(
        QSortFilterProxyModel::data(index, SceneListModel::IconRole).toString());
}

bool SceneTileModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (!_favoritesOnly)
        return true;
    const QModelIndex at = sourceModel()->index(sourceRow, 0, sourceParent);
    const QString id = sourceModel()->data(at, SceneListModel::SceneIdRole).toString();
    return ksys().isFavoriteScene(Json(id.toStdString()));
}

SceneScreenModel::SceneScreenModel(QQuickItem* parent)
    : KestilScreen(parent), _marks(new DeletionMarks(this))
{
    KestilController* controller = currentController();
    // Without a controller the tile model gets no source and shows no rows.
    _tiles = new SceneTileModel(controller ? controller->sceneListModel() : nullptr, this);
    connect(_marks, &DeletionMarks::changed, this, &SceneScreenModel::deletionsSentChanged);
    if (controller) {
        connect(controller, &KestilController::scenesChanged, _marks, &DeletionMarks::listRead);
        connect(controller, &KestilController::sceneListReadChanged, this,
                &SceneScreenModel::unreadWordChanged);
    }
}

QString SceneScreenModel::unreadWord() const
{
    const KestilController* controller = currentController();
    return controller ? controller->sceneListUnreadWord() : QString();
}

void SceneScreenModel::setReload(IntProvider* tick)
{
    if (_reload == tick)
        return;
    // Only the link from the old tick to the tiles is cut. If it stayed, a tick this screen no
    // longer uses would go on choosing the rows again.
    if (_reload)
        disconnect(_reload, nullptr, _tiles, nullptr);
    _reload = tick;
    if (tick)
        connect(tick, &StateProvider::valueChanged, _tiles, &SceneTileModel::refilter);
    // The new tick may not change for a while, so the rows are chosen again at once.
    _tiles->refilter();
    Q_EMIT reloadChanged();
}

void SceneScreenModel::setFavorite(bool favorite)
{
    if (_tiles->favoritesOnly() == favorite)
        return;
    _tiles->setFavoritesOnly(favorite);
    // setFavoritesOnly() only stores the flag; the rows change with this call, which has to come
    // before favoriteChanged so that listeners find the new rows.
    _tiles->refilter();
    Q_EMIT favoriteChanged();
}

bool SceneScreenModel::isFavorite(const QString& sceneId) const
{
    return ksys().isFavoriteScene(Json(sceneId.toStdString()));
}

void SceneScreenModel::setFavoriteScene(const QString& sceneId, bool on)
{
    QCoro::Task<bool> store = ksys().setFavoriteScene(Json(sceneId.toStdString()), on);
    // The result is ignored: starChanged goes out whatever it holds, and a tile can then ask
    // isFavorite() for the star as it now stands.
    auto stored = [this, sceneId](std::optional<bool>) { Q_EMIT starChanged(sceneId); };
    run(std::move(store), std::move(stored));
}

void SceneScreenModel::openEditor(const QString& sceneId)
{
    // A scene whose deletion went out is changed no more.
    if (!_marks->contains(sceneId))
        Navigator::instance().push(Routes::sceneEdit(_reload, sceneId));
}

QStringList SceneScreenModel::deletionsSent() const
{
    return _marks->ids();
}

bool SceneScreenModel::mayChangeScene(const QString& owner)
{
    KestilController* controller = currentController();
    if (!controller)
        return false;
    if (controller->accountClass() == QLatin1String("Admin"))
        return true;
    const QString account = controller->accountId();
    // The check for an empty id matters: without it a login with no account id would match an
    // owner given as empty text.
    return !account.isEmpty() && account == owner;
}

void SceneScreenModel::execute(const QString& sceneId)
{
    // Not the screen's own run: its message comes also when the tab was made anew meanwhile.
    executeTask(sceneId);
}

QCoro::Task<void> SceneScreenModel::executeTask(QString sceneId)
{
    QPointer<KestilController> controller = currentController();
    // The name as the press found it: a reload may empty the list before the answer.
    const QString name = json::text(controller ? controller->sceneData(sceneId) : nullptr, "name");
    // With no controller the request is a ready false, so the press takes the same path as a
    // refusal and still ends in a message.
    QCoro::Task<bool> request = controller ? controller->executeScene(sceneId) : ready(false);
    // After this wait nothing of the screen is used, only locals and the shared message bar, so
    // the outcome can be told when the screen is gone.
    const TileOutcome outcome = co_await awaitApart(this, std::move(request), false);
    // No answer is no failure to run: the controller may have run it.
    const QString word = outcome == TileOutcome::Done
                             ? QStringLiteral("scene_success")
                             : tileFailureWord(outcome, QStringLiteral("scene_fail"));
    UiHost::instance().showMessage(ksys().getWord(word) + QStringLiteral(": ") + name);
}

void SceneScreenModel::deleteCallback(const QString& sceneId)
{
    run(deleteTask(sceneId));
}

QCoro::Task<void> SceneScreenModel::deleteTask(QString sceneId)
{
    // A second press is dropped while a request runs or a question is open, so one deletion is not
    // asked for or sent twice.
    if (busy() || asking())
        co_return;
    QCoro::Task<bool> ask = confirmed(ConfDialog::deleteConfirm(this));
    if (!co_await std::move(ask))
        co_return;
    // Looked up only after the question, because the controller may have changed or gone while the
    // dialog was open.
    QPointer<KestilController> controller = currentController();
    if (!controller)
        co_return;
    setBusy(true);
    // Captures nothing and takes its values as parameters: those live in the coroutine's own
    // frame, while captures would belong to the lambda object, which may be gone before the
    // coroutine resumes.
    auto deleteAndReload = [](QPointer<KestilController> c, QString id) -> QCoro::Task<bool> {
        if (!co_await c->deleteScene(id))
            co_return false;
        // Deleted: the list is reloaded from a controller that is still there.
        co_await reloadScenesAfterChange(c);
        co_return true;
    };
    // Marked before the request starts, so the scene cannot be opened for editing while the answer
    // is awaited.
    _marks->sent(sceneId);
    // From here on this screen may go (the dashboard's, made anew at a new login) while the
    // answer waits: only `self` is read, and the outcome is still told.
    QPointer<SceneScreenModel> self(this);
    // Marks and tick get guards of their own, since the members can no longer be reached once the
    // screen is gone, and the tick may go at a different time from the screen.
    QPointer<DeletionMarks> marks(_marks);
    QPointer<IntProvider> tick(_reload);
    const TileOutcome outcome =
        co_await awaitApart(this, deleteAndReload(controller, sceneId), true);
    // The marks hear of every outcome, not just success, and before the screen stops being busy.
    if (marks)
        marks->ended(sceneId, outcome);
    if (self)
        self->setBusy(false);
    if (outcome == TileOutcome::Done) {
        // The scenes were already read again inside the request, so the tick makes its listeners
        // rebuild from that newer list, unless that read got no answer.
        if (tick)
            bumpReloadTick(*tick);
        if (self)
            Q_EMIT self->sheetDone();
        co_return;
    }
    const QString word = tileFailureWord(outcome, QStringLiteral("false"));
    if (outcome == TileOutcome::Unanswered) {
        // The scene may be gone: its sheet closes, and the page on top says so.
        if (self)
            Q_EMIT self->sheetDone();
        tellPageOnTop(word);
        co_return;
    }
    // With the screen gone there is nothing to open the error dialog over, so the page on top
    // tells the refusal.
    if (!self) {
        tellPageOnTop(word);
        co_return;
    }
    co_await ConfDialog::error(self.data(), word);
}

} // namespace kestil
