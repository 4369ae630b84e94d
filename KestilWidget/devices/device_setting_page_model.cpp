#include "KestilWidget/devices/device_setting_page_model.h"

#include "KestilLib/failure_word.h"
#include "KestilLib/global_access.h"
#include "KestilLib/ir_cloud.h"
#include "KestilLib/kestil_config.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/request_failure.h"
#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"

#include <QCoroSignal>

namespace kestil {

namespace {

const QString kBlasterFile = QStringLiteral("irblaster.json");
// The read got no answer: the controller may well hold a blaster.
const char* const kNoAnswer = "irblaster.json: no answer";

QString text(const Json& json)
{
    return QString::fromStdString(json.dump());
}

} // namespace

DeviceSettingPageModel::DeviceSettingPageModel(QQuickItem* parent)
    : KestilScreen(parent), _rows(new DeviceListModel(this)),
      _refresh(providers().add(keys::updateDeviceList, new IntProvider(0))),
      // The producer holds nothing of the page: the read may outlive it.
      _blasterRequest(new FutureProvider([] { return readBlasters(); }, this))
{
    setTitle(QStringLiteral("dev_settings"));
    connect(_refresh, &StateProvider::valueChanged, this, &DeviceSettingPageModel::reloadRows);
    connect(_blasterRequest, &FutureProvider::loadingChanged, this,
            &DeviceSettingPageModel::takeRequestState);
    connect(_blasterRequest, &StateProvider::valueChanged, this,
            &DeviceSettingPageModel::takeRequestState);
    reloadRows();
    // Once per page: a refresh of the rows does not read the file again, but a read that got
    // no answer (or could not be sent) is made again at the next login.
    _blasterRequest->run();
    readAgainAtLogin(currentController(), this, pageRead(_blasterRequest),
                     [this] { _blasterRequest->run(); });
}

QCoro::Task<void> DeviceSettingPageModel::blastersSettled(QPointer<FutureProvider> read)
{
    // Bounded, so a wait never outlives a read that went with its page.
    while (read && read->loading())
        co_await qCoro(read.data(), &FutureProvider::loadingChanged,
                       kestilConfig().replyTimeout * 2);
}

QCoro::Task<QVariant> DeviceSettingPageModel::readBlasters()
{
    KestilController* controller = currentController();
    requireLogin(controller);
    Json map;
    try {
        map = co_await controller->readJsonFile(kBlasterFile);
    } catch (const ReplyTimeoutError&) {
        throw RequestFailure(kNoAnswer);
    }
    if (!map.is_object())
        throw RequestFailure("irblaster.json holds no object");
    // As JSON text: a QVariantMap would lose the file's order, which says which of two blasters
    // of one name is listed.
    co_return QVariant(text(map));
}

void DeviceSettingPageModel::takeRequestState()
{
    Json next = Json::object();
    if (!_blasterRequest->loading() && _blasterRequest->error().isEmpty() &&
        _blasterRequest->value().isValid()) {
        next = Json::parse(_blasterRequest->value().toString().toStdString(), nullptr, false);
        if (!next.is_object())
            next = Json::object();
    } else if (!_blasterRequest->loading()) {
        // Failed: the map keeps what it holds, empty since the wait emptied it.
        return;
    }
    if (next == _blasters)
        return;
    _blasters = std::move(next);
    Q_EMIT blastersChanged();
}

void DeviceSettingPageModel::reloadRows()
{
    KestilController* controller = currentController();
    if (!controller) {
        _rows->reload({}, {});
        return;
    }
    _rows->reload(controller->pointIdList(),
                  [controller](const QString& id) { return controller->pointData(id); });
}

bool DeviceSettingPageModel::hasUsableBlaster(const Json& blasters)
{
    if (!blasters.is_object())
        return false;
    for (const auto& [mac, record] : blasters.items())
        if (IrCloud::isUsableBlaster(record))
            return true;
    return false;
}

void DeviceSettingPageModel::open(int row)
{
    run(openTask(row));
}

QCoro::Task<void> DeviceSettingPageModel::openTask(int row)
{
    const DeviceListModel::Row* at = _rows->row(row);
    if (!at)
        co_return;
    const QString id = at->id;
    // The type as the point holds it now.
    KestilController* controller = currentController();
    const auto record = controller ? controller->pointData(id) : nullptr;
    const Json type = record && record->is_object() ? json::field(*record, "type") : Json();
    if (type != "Ir") {
        Navigator::instance().push(Routes::editDevice(id));
        co_return;
    }
    // The rows judge by the blaster read: while it runs they wait for it, and one that got no
    // answer (or was not sent) is made again by the tap once it can go out. The wait only reads:
    // the page may be left under it.
    const auto unread = [this] {
        const QString error = _blasterRequest->error();
        return !_blasterRequest->loading() &&
               (error == QLatin1String(kNoAnswer) || error == NotSentFailure().what());
    };
    if (unread() && mayAsk(controller))
        _blasterRequest->run();
    if (_blasterRequest->loading())
        co_await run(blastersSettled(_blasterRequest), {.waiting = true, .leavable = true});
    const QString error = _blasterRequest->error();
    if (unread()) {
        co_await ConfDialog::error(this, readFailureWordKey(error));
        co_return;
    }
    if (!hasUsableBlaster(_blasters)) {
        co_await ConfDialog::error(this, QStringLiteral("no_irblaster_reg"));
        co_return;
    }
    Navigator::instance().push(Routes::editIrDevice(text(_blasters), id));
}

void DeviceSettingPageModel::add()
{
    run(addTask());
}

QCoro::Task<void> DeviceSettingPageModel::addTask()
{
    // Taps while the second read runs are ignored.
    if (_adding)
        co_return;
    _adding = true;
    KestilController* controller = currentController();
    QCoro::Task<Json> request = controller ? controller->readJsonFile(kBlasterFile) : ready(Json());
    co_await run(std::move(request), [this](std::optional<Json> map) -> QCoro::Task<void> {
        _adding = false;
        // The editor needs a blaster it can work with; without one it would open empty.
        if (!map) {
            co_await ConfDialog::error(this, QStringLiteral("connection_timeout"));
            co_return;
        }
        if (!hasUsableBlaster(*map)) {
            co_await ConfDialog::error(
                this, failureWordKey(currentController(), QStringLiteral("no_irblaster_reg")));
            co_return;
        }
        Navigator::instance().push(Routes::editIrDevice(text(*map)));
    });
}

} // namespace kestil
