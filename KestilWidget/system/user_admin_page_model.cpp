#include "user_admin_page_model.h"

#include "global_access.h"
#include "kestil_controller.h"
#include "navigator.h"

#include <QPointer>
#include <exception>

namespace kestil {

namespace {

QString str(const Json& value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

} // namespace

UserAdminPageModel::UserAdminPageModel(QQuickItem* parent)
    : KestilScreen(parent), _refresh(new IntProvider(0, this))
{
    setTitle(QStringLiteral("user_admin"));
    connect(_refresh, &StateProvider::valueChanged, this, [this] { fetch(); });
    fetch();
}

QVariantList UserAdminPageModel::accountRows(const Json& accounts)
{
    QVariantList rows;
    if (!accounts.is_object())
        return rows;
    for (const auto& [name, record] : accounts.items()) {
        const QString cls = record.is_object() ? str(record.value("class", Json())) : QString();
        if (cls == QLatin1String("Service"))
            continue;
        const bool user = cls == QLatin1String("User");
        rows << QVariantMap{
            {QStringLiteral("name"), QString::fromStdString(name)},
            {QStringLiteral("icon"),
             user ? QStringLiteral("assets/icons/user.svg") : QStringLiteral("assets/icons/admin.svg")},
            {QStringLiteral("subtitle"), user ? QStringLiteral("user") : QStringLiteral("admin")},
            {QStringLiteral("record"), QString::fromStdString(record.dump())}};
    }
    return rows;
}

QCoro::Task<void> UserAdminPageModel::fetch()
{
    const int generation = ++_generation;
    QPointer<UserAdminPageModel> self(this);
    _state = QStringLiteral("loading");
    Q_EMIT listChanged();
    KestilController* controller = currentController();
    Json accounts = Json::object();
    bool failed = false;
    try {
        if (controller)
            accounts = co_await controller->getAccountList();
    } catch (const std::exception&) {
        failed = true;
    }
    // Only the newest fetch counts.
    if (!self || generation != _generation)
        co_return;
    // A refused or failed request arrives as an empty map: an empty list. An error while
    // fetching (no reply in time, or account records that are not records) shows the timeout
    // view instead of half a list.
    for (const auto& [name, record] : accounts.items())
        failed = failed || !record.is_object();
    _rows = failed ? QVariantList() : accountRows(accounts);
    _state = failed ? QStringLiteral("failed") : QStringLiteral("loaded");
    Q_EMIT listChanged();
}

void UserAdminPageModel::add()
{
    Navigator::instance().push(QStringLiteral("EditUserPage"),
                               {{QStringLiteral("refresh"), QVariant::fromValue(_refresh)}});
}

void UserAdminPageModel::edit(int row)
{
    if (row < 0 || row >= _rows.size())
        return;
    Navigator::instance().push(
        QStringLiteral("EditUserPage"),
        {{QStringLiteral("refresh"), QVariant::fromValue(_refresh)},
         {QStringLiteral("userInfo"), _rows.at(row).toMap().value(QStringLiteral("record"))}});
}

} // namespace kestil
