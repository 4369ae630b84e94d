/*
 * Lists the code sets of a brand and, on done(), requests the commands of the selected one before
 * writing the result and closing. fetch() passes plain values to a free coroutine for the list.
 * doneTask() takes the selection and client up front, and _asking is set from the request until
 * its answer, so a second press meanwhile does nothing.
 */
#include "KestilWidget/devices/select_model_page_model.h"

#include "KestilLib/global_access.h"
#include "KestilLib/ir_cloud.h"
#include "KestilLib/json_variant.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"

namespace kestil {

namespace {

QCoro::Task<std::optional<QVariantList>> codeRows(std::shared_ptr<IrCloud> client, int devtype,
                                                  qint64 brandId)
{
    // irOutcome() turns an IrCloudError into an empty optional, so a failed request and an empty
    // list stay distinct.
    QCoro::Task<std::optional<QStringList>> request =
        irOutcome(client->getIrCodeList(devtype, brandId));
    const std::optional<QStringList> ids = co_await std::move(request);
    if (!ids)
        co_return std::nullopt;
    QVariantList rows;
    // A list, not a map: the service's order is the one shown.
    for (const QString& id : *ids)
        rows.append(QVariantMap{{QStringLiteral("key"), id}, {QStringLiteral("text"), id}});
    co_return rows;
}

} // namespace

SelectModelPageModel::SelectModelPageModel(QQuickItem* parent) : IrSelectionPageModel(parent)
{
    registerSelected({});
}

void SelectModelPageModel::setCode(const QString& code)
{
    _code = code;
    registerSelected(code);
    Q_EMIT argumentsChanged();
}

QCoro::Task<std::optional<QVariantList>>
SelectModelPageModel::fetch(std::shared_ptr<IrCloud> client)
{
    return codeRows(std::move(client), _devtype, _brandId);
}

void SelectModelPageModel::done()
{
    // The returned task is dropped; a QCoro task starts at once and carries on without its handle.
    doneTask();
}

QCoro::Task<void> SelectModelPageModel::doneTask()
{
    const QString id = selected();
    std::shared_ptr<IrCloud> cloud = client();
    if (id.isEmpty() || !cloud || _asking)
        co_return;
    _asking = true;
    // `id` is captured by value, so the model written is the one asked about even if the selection
    // changes meanwhile.
    auto answered = [this, id](std::optional<std::optional<Json>> command) {
        _asking = false;
        // A failed request: "model" stays, the page stays usable.
        if (!command || !*command)
            return;
        if (auto* model = ksys().getProviderAs<JsonProvider>(keys::model))
            model->set(Json{{"model", id.toStdString()}, {"command", **command}});
        closeOwnPage();
    };
    // `cloud` stays with this task while the request runs.
    QCoro::Task<std::optional<Json>> request = irOutcome(cloud->getIrCommandList(_devtype, id));
    co_await run(std::move(request), std::move(answered), {.waiting = true});
}

} // namespace kestil
