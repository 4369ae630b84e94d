#include "KestilWidget/automation/edit_scene_action_page_model.h"

#include "KestilLib/global_access.h"
#include "KestilLib/json_variant.h"
#include "KestilLib/kestil_controller.h"
#include "KestilWidget/automation/scene_edit_page_model.h"
#include "KestilWidget/operation/operation_screen.h"
#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"

namespace kestil {

namespace {

const auto pointRecord = &SceneEditPageModel::pointRecord;

} // namespace

EditSceneActionPageModel::EditSceneActionPageModel(QQuickItem* parent) : KestilScreen(parent)
{
    setTitle(QStringLiteral("scene_action"));
}

void EditSceneActionPageModel::setActionMap(const QString& text)
{
    const Json parsed = Json::parse(text.toStdString(), nullptr, false);
    _actions = parsed.is_object() ? parsed : Json::object();
    Q_EMIT setUpChanged();
}

void EditSceneActionPageModel::setDeviceId(const QString& id)
{
    _deviceId = id;
    Q_EMIT setUpChanged();
}

void EditSceneActionPageModel::componentComplete()
{
    KestilScreen::componentComplete();
    setup();
}

const QSet<QString>& EditSceneActionPageModel::eligibleTypes()
{
    static const QSet<QString> types{QStringLiteral("Switch"),  QStringLiteral("Level"),
                                     QStringLiteral("LevelSw"), QStringLiteral("Ac"),
                                     QStringLiteral("Apu"),     QStringLiteral("Hrv"),
                                     QStringLiteral("Rgbw"),    QStringLiteral("Shutter"),
                                     QStringLiteral("Lock"),    QStringLiteral("Dehumi")};
    return types;
}

QVariantList EditSceneActionPageModel::_createTargetList(const QString& target, const Json& actions)
{
    KestilController* controller = currentController();
    DeviceListSource source{controller ? controller->pointIdList() : QStringList(), pointRecord};
    Json list = Json::array();
    if (target.isEmpty()) {
        _choosable = true;
        QSet<QString> held;
        for (const auto& [id, commands] : actions.items())
            held.insert(QString::fromStdString(id));
        list = kestil::createDeviceList(source, eligibleTypes(), held);
    } else {
        _choosable = false;
        const Json record = pointRecord(target);
        const Json type = json::field(record, "type");
        if (!record.empty() && type.is_string())
            list = kestil::createDeviceList({{target}, pointRecord},
                                            {QString::fromStdString(type.get<std::string>())}, {});
    }
    return jsonToVariant(list).toList();
}

void EditSceneActionPageModel::setup()
{
    if (_setUp)
        return;
    _setUp = true;
    _targetId = _deviceId;
    _candidates = _createTargetList(_deviceId, _actions);
    _sel = providers().add(keys::dev_sel, new IntProvider(0));
    connect(_sel, &StateProvider::valueChanged, this, &EditSceneActionPageModel::chooseTarget);
    Q_EMIT setUpChanged();
    chooseTarget();
    // An existing action whose point is not listed keeps its target, with an editor that offers
    // nothing.
    if (!_screen && !_targetId.isEmpty()) {
        _screen = new OperationScreen(
            _targetId, json::field(_actions, _targetId.toStdString().c_str()), providers(), this);
        Q_EMIT targetChanged();
    }
}

void EditSceneActionPageModel::chooseTarget()
{
    if (_candidates.isEmpty())
        return;
    const qint64 at = _sel ? _sel->get() : 0;
    if (at < 0 || at >= _candidates.size())
        return;
    const QString id = _candidates[int(at)].toMap().value(QStringLiteral("id")).toString();
    if (_screen && id == _targetId)
        return;
    _targetId = id;
    // The stored commands of that target, none for a target new to the scene.
    const Json stored = json::field(_actions, id.toStdString().c_str());
    OperationScreen* previous = _screen;
    _screen = new OperationScreen(id, stored, providers(), this);
    Q_EMIT targetChanged();
    if (previous)
        previous->deleteLater();
}

void EditSceneActionPageModel::done()
{
    run(doneTask());
}

QCoro::Task<void> EditSceneActionPageModel::doneTask()
{
    // Once leaving, the command editor's keys are gone: a second "done" would store nothing.
    if (busy() || asking() || _targetId.isEmpty())
        co_return;
    // A value that cannot be sent is no action: the page stays with it and says so.
    if (const QString refusal = _screen ? _screen->refusal(ksys()) : QString();
        !refusal.isEmpty()) {
        QPointer<EditSceneActionPageModel> self(this);
        setAsking(true);
        co_await ConfDialog::error(this, refusal);
        if (self)
            setAsking(false);
        co_return;
    }
    // Into the scene editor's actions as they are now: they may have followed a list that came
    // while this page was open. An action left as it opened changes nothing there.
    if (auto* sceneData = ksys().getProviderAs<JsonProvider>(keys::sceneData)) {
        const std::string target = _targetId.toStdString();
        const Json made = _screen ? _screen->getActions(ksys()) : Json::object();
        const Json now = sceneData->get();
        Json map = now.is_object() ? now : _actions;
        if (!_actions.contains(target) || _actions[target] != made) {
            map[target] = made;
            sceneData->set(map);
        }
    }
    _removeProviders();
    closeOwnPage();
}

void EditSceneActionPageModel::back()
{
    if (busy())
        return;
    _removeProviders();
    closeOwnPage();
}

void EditSceneActionPageModel::_removeProviders()
{
    // The page's handle holds "dev_sel" and every key its command editors registered; a key that
    // a later page took keeps that page's provider.
    providers().clear();
}

} // namespace kestil
