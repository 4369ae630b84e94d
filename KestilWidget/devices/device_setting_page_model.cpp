#include "KestilWidget/devices/device_setting_page_model.h"

#include "KestilLib/failure_word.h"
#include "KestilLib/global_access.h"
#include "KestilLib/ir_cloud.h"
#include "KestilLib/kestil_config.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/point_status.h"
#include "KestilLib/request_failure.h"
#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"

#include <QCoroSignal>

namespace kestil {

namespace {

// The read got no answer: the controller may well hold a blaster.
const char* const kNoAnswer = "irblaster.json: no answer";
// Refused, or answered with something that is no blaster file (another file's answer): nothing
// is known of the blasters either.
const char* const kNotRead = "irblaster.json: not read";

QString text(const Json& json)
{
    return QString::fromStdString(json.dump());
}

// The word of a blaster read that failed with this error text; "" for none.
QString blasterFailureWord(const QString& error)
{
    if (error == QLatin1String(kNotRead))
        return QStringLiteral("irblaster_unreadable");
    return readFailureWordKey(error);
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
    // A login's point list: the rows are the points the controller lists.
    if (KestilController* controller = currentController()) {
        connect(controller, &KestilController::pointsChanged, this,
                &DeviceSettingPageModel::reloadRows);
        connect(controller, &KestilController::pointListReadChanged, this,
                &DeviceSettingPageModel::pointsUnreadChanged);
    }
    connect(_blasterRequest, &FutureProvider::loadingChanged, this,
            &DeviceSettingPageModel::takeRequestState);
    connect(_blasterRequest, &StateProvider::valueChanged, this,
            &DeviceSettingPageModel::takeRequestState);
    reloadRows();
    // Once per page: a refresh of the rows does not read the file again, but a read that got
    // no answer (or could not be sent) is made again at the next login.
    _blasterRequest->run();
    // A read that came to nothing is made again too, but only one without an answer counts
    // towards the reads not made again by themselves.
    readAgainAtLogin(currentController(), this, pageRead(_blasterRequest, blasterFailureWord),
                     [this] { _blasterRequest->run(); });
}

QString DeviceSettingPageModel::pointsUnreadWord() const
{
    const KestilController* controller = currentController();
    return controller ? controller->pointListUnreadWord() : QString();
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
    QPointer<KestilController> alive(controller);
    std::optional<Json> map;
    try {
        map = co_await controller->readBlasterFile();
    } catch (const ReplyTimeoutError&) {
        throw RequestFailure(kNoAnswer);
    }
    if (!map && !mayAsk(alive))
        throw NotSentFailure();
    if (!map)
        throw RequestFailure(kNotRead);
    // As JSON text: a QVariantMap would lose the file's order, which says which of two blasters
    // of one name is listed.
    co_return QVariant(text(*map));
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
        followRecords({});
        _rows->reload({}, {});
        return;
    }
    const QStringList ids = controller->pointIdList();
    followRecords(ids);
    _rows->reload(ids, [controller](const QString& id) { return controller->pointData(id); });
}

void DeviceSettingPageModel::followRecords(const QStringList& ids)
{
    for (const QMetaObject::Connection& watch : std::exchange(_recordWatches, {}))
        disconnect(watch);
    KestilController* controller = currentController();
    if (!controller)
        return;
    // The record may take a kept save only with the controller's push, after the save's own
    // refresh: the rows follow the records themselves, whatever told them.
    for (const QString& id : ids)
        if (PointStatus* point = controller->getPointStatusProvider(id))
            _recordWatches.push_back(
                connect(point, &PointStatus::changed, this, [this](bool described) {
                    if (described)
                        reloadRows();
                }));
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
    // The rows judge by the blaster read: while it runs they wait for it, and one that failed
    // (no answer, not sent, not read) is made again by the tap once it can go out. The wait only
    // reads: the page may be left under it.
    const auto unread = [this] {
        return !_blasterRequest->loading() && !_blasterRequest->error().isEmpty();
    };
    if (unread() && mayAsk(controller))
        _blasterRequest->run();
    if (_blasterRequest->loading())
        co_await run(blastersSettled(_blasterRequest), {.waiting = true, .leavable = true});
    if (unread()) {
        co_await ConfDialog::error(this, blasterFailureWord(_blasterRequest->error()));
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
    using Read = std::optional<Json>;
    QCoro::Task<Read> request = controller ? controller->readBlasterFile() : ready(Read());
    co_await run(std::move(request), [this](std::optional<Read> answer) -> QCoro::Task<void> {
        _adding = false;
        // The editor needs a blaster it can work with; without one it would open empty.
        if (!answer) {
            co_await ConfDialog::error(this, QStringLiteral("connection_timeout"));
            co_return;
        }
        const Read& map = *answer;
        if (!map || !hasUsableBlaster(*map)) {
            const QString word =
                map ? QStringLiteral("no_irblaster_reg") : QStringLiteral("irblaster_unreadable");
            co_await ConfDialog::error(this, failureWordKey(currentController(), word));
            co_return;
        }
        Navigator::instance().push(Routes::editIrDevice(text(*map)));
    });
}

} // namespace kestil
