/*
 * Turns the service's brand map into selectable rows and, on done(), writes the selected brand to
 * a shared provider. The constructor registers an empty selection, so the provider exists before
 * setBrand() updates it. fetch() passes the client and device type to a free coroutine, whose rows
 * the base class stores; done() then looks up the selected name in those rows.
 */
#include "KestilWidget/devices/select_brand_page_model.h"

#include "KestilLib/global_access.h"
#include "KestilLib/ir_cloud.h"
#include "KestilLib/json_variant.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"

namespace kestil {

namespace {

// The arguments are taken by value, so the coroutine holds the client and device type itself and
// needs nothing from the page after it waits.
QCoro::Task<std::optional<QVariantList>> brandRows(std::shared_ptr<IrCloud> client, int devtype)
{
    QCoro::Task<std::optional<Json>> request = irOutcome(client->getBrandIdList(devtype));
    const std::optional<Json> brands = co_await std::move(request);
    if (!brands)
        co_return std::nullopt;
    co_return SelectBrandPageModel::rowsOf(*brands);
}

} // namespace

SelectBrandPageModel::SelectBrandPageModel(QQuickItem* parent) : IrSelectionPageModel(parent)
{
    registerSelected({});
}

void SelectBrandPageModel::setBrand(const QString& brand)
{
    _brand = brand;
    registerSelected(brand);
    Q_EMIT argumentsChanged();
}

QVariantList SelectBrandPageModel::rowsOf(const Json& brands)
{
    QVariantList rows;
    // Anything but an object gives an empty list, which the page shows as loaded, not as failed.
    if (!brands.is_object())
        return rows;
    for (const auto& [name, id] : brands.items()) {
        const QString key = QString::fromStdString(name);
        // The number 12 and the string "12" both become "12"; any other type leaves the code
        // empty, which done() cannot convert.
        const QString code = id.is_number_integer() ? QString::number(id.get<qint64>())
                             : id.is_string()       ? QString::fromStdString(id.get<std::string>())
                                                    : QString();
        rows.append(QVariantMap{{QStringLiteral("key"), key},
                                {QStringLiteral("text"), key},
                                {QStringLiteral("code"), code}});
    }
    return rows;
}

QCoro::Task<std::optional<QVariantList>>
SelectBrandPageModel::fetch(std::shared_ptr<IrCloud> client)
{
    return brandRows(std::move(client), _devtype);
}

void SelectBrandPageModel::done()
{
    const QString name = selected();
    for (const QVariant& row : items()) {
        const QVariantMap item = row.toMap();
        if (name.isEmpty() || item.value(QStringLiteral("key")).toString() != name)
            continue;
        bool whole = false;
        const qint64 code = item.value(QStringLiteral("code")).toString().toLongLong(&whole);
        // A code that is not a whole number ends the call with nothing written and the page open.
        if (!whole)
            return;
        if (auto* brand = ksys().getProviderAs<MapProvider>(keys::brand))
            brand->set({{QStringLiteral("brand"), name}, {QStringLiteral("code"), code}});
        closeOwnPage();
        return;
    }
}

} // namespace kestil
