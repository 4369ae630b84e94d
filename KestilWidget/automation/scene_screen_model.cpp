#include "KestilWidget/automation/scene_screen_model.h"

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/shell/kestil_icons.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/routes.h"
#include "KestilWidget/shell/ui_host.h"

namespace kestil {

namespace {

QVariantList buildTiles(bool favoritesOnly)
{
    QVariantList tiles;
    KestilController* controller = KestilScreen::currentController();
    if (!controller)
        return tiles;
    for (const QString& id : controller->sceneIdList()) {
        if (favoritesOnly && !ksys().isFavoriteScene(Json(id.toStdString())))
            continue;
        const std::shared_ptr<Json> record = controller->sceneData(id);
        const Json& r = record ? *record : Json::object();
        const auto icon = r.is_object() ? r.value("icon", Json()) : Json();
        tiles.append(QVariantMap{
            {QStringLiteral("sceneId"), id},
            {QStringLiteral("name"), r.is_object() && r.contains("name")
                                         ? json::written(json::field(r, "name"))
                                         : QString()},
            {QStringLiteral("icon"),
             KestilIcons::find(KestilIcons::sceneIcons(),
                               icon.is_string() ? QString::fromStdString(icon.get<std::string>())
                                                : QString())
                 .value_or(*KestilIcons::find(KestilIcons::sceneIcons(),
                                              QStringLiteral("DefaultScene.png")))},
            {QStringLiteral("owner"), json::written(json::field(r, "owner"))},
        });
    }
    return tiles;
}

QCoro::Task<QVariant> tilesTask(bool favoritesOnly)
{
    co_return buildTiles(favoritesOnly);
}

} // namespace

SceneScreenModel::SceneScreenModel(QQuickItem* parent)
    : KestilScreen(parent), _request(new FutureProvider(this))
{
    _request->setProducer([this] { return tilesTask(_favorite); });
    connect(_request, &StateProvider::valueChanged, this, &SceneScreenModel::listStateChanged);
    connect(_request, &FutureProvider::loadingChanged, this, &SceneScreenModel::listStateChanged);
    connect(_request, &FutureProvider::errorChanged, this, &SceneScreenModel::listStateChanged);
    _request->run();
}

void SceneScreenModel::setReload(IntProvider* tick)
{
    if (_reload == tick)
        return;
    _reload = tick;
    _request->watch(tick);
    _request->run();
    Q_EMIT reloadChanged();
}

void SceneScreenModel::setFavorite(bool favorite)
{
    if (_favorite == favorite)
        return;
    _favorite = favorite;
    _request->run();
    Q_EMIT favoriteChanged();
}

QString SceneScreenModel::listState() const
{
    if (_request->loading())
        return QStringLiteral("loading");
    return _request->error().isEmpty() ? QStringLiteral("loaded") : QStringLiteral("failed");
}

QVariantList SceneScreenModel::tiles() const
{
    return _request->value().toList();
}

bool SceneScreenModel::isFavorite(const QString& sceneId) const
{
    return ksys().isFavoriteScene(Json(sceneId.toStdString()));
}

void SceneScreenModel::setFavoriteScene(const QString& sceneId, bool on)
{
    QCoro::Task<bool> store = ksys().setFavoriteScene(Json(sceneId.toStdString()), on);
    auto stored = [this, sceneId](std::optional<bool>) { Q_EMIT starChanged(sceneId); };
    run(std::move(store), std::move(stored));
}

void SceneScreenModel::openEditor(const QString& sceneId)
{
    Navigator::instance().push(Routes::sceneEdit(_reload, sceneId));
}

bool SceneScreenModel::mayChangeScene(const QString& owner)
{
    KestilController* controller = currentController();
    if (!controller)
        return false;
    if (controller->accountClass() == QLatin1String("Admin"))
        return true;
    const QString account = controller->accountId();
    return !account.isEmpty() && account == owner;
}

void SceneScreenModel::execute(const QString& sceneId)
{
    run(executeTask(sceneId));
}

QCoro::Task<void> SceneScreenModel::executeTask(QString sceneId)
{
    KestilController* controller = currentController();
    QCoro::Task<bool> request = controller ? controller->executeScene(sceneId) : ready(false);
    auto answered = [sceneId](std::optional<bool> ran) {
        KestilController* controller = currentController();
        const std::shared_ptr<Json> record = controller ? controller->sceneData(sceneId) : nullptr;
        const QString name = record && record->is_object() && record->contains("name")
                                 ? json::written(json::field(*record, "name"))
                                 : QString();
        const QString word = ksys().getWord(ran.value_or(false) ? QStringLiteral("scene_success")
                                                                : QStringLiteral("scene_fail"));
        UiHost::instance().showMessage(word + QStringLiteral(": ") + name);
    };
    co_await run(std::move(request), std::move(answered));
}

void SceneScreenModel::deleteCallback(const QString& sceneId)
{
    run(deleteTask(sceneId));
}

void SceneScreenModel::setBusy(bool busy)
{
    if (_busy == busy)
        return;
    _busy = busy;
    Q_EMIT busyChanged();
}

QCoro::Task<void> SceneScreenModel::deleteTask(QString sceneId)
{
    if (_busy)
        co_return;
    setBusy(true);
    const ConfDialog::Result confirmed = co_await ConfDialog::deleteConfirm();
    KestilController* controller = currentController();
    if (confirmed != true || !controller) {
        setBusy(false);
        co_return;
    }
    auto deleteAndReload = [](KestilController* c, QString id) -> QCoro::Task<bool> {
        if (!co_await c->deleteScene(id))
            co_return false;
        co_await c->updateScene();
        co_return true;
    };
    QCoro::Task<bool> request = deleteAndReload(controller, sceneId);
    auto answered = [this](std::optional<bool> deleted) -> QCoro::Task<void> {
        setBusy(false);
        if (deleted == true) {
            if (_reload)
                bumpReloadTick(*_reload);
            else
                _request->run();
            Q_EMIT sheetDone();
            co_return;
        }
        co_await ConfDialog::error(deleted ? QStringLiteral("false")
                                           : QStringLiteral("connection_timeout"));
    };
    co_await run(std::move(request), std::move(answered));
}

} // namespace kestil
