#include "KestilWidget/system/user_admin_page_model.h"

#include "KestilLib/failure_word.h"
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/unanswered_watch.h"

#include <QPointer>
#include <exception>

namespace kestil {

UserAdminPageModel::UserAdminPageModel(QQuickItem* parent)
    : KestilScreen(parent), _refresh(new IntProvider(0, this)), _rows(new UserListModel(this))
{
    setTitle(QStringLiteral("user_admin"));
    connect(_refresh, &StateProvider::valueChanged, this, [this] { fetch(); });
    fetch();
    const PageRead read{
        [this] { return quint64(_generation); },
        [this] { return _state == QLatin1String("failed") ? _readFailure : QString(); }};
    new UnansweredWatch(
        {QStringLiteral("get_account_list"), QStringLiteral("add_account"),
         QStringLiteral("modify_account"), QStringLiteral("delete_account")},
        read, [this] { bumpReloadTick(*_refresh); }, this);
}

QCoro::Task<void> UserAdminPageModel::fetch()
{
    const int generation = ++_generation;
    _state = QStringLiteral("loading");
    Q_EMIT listChanged();
    KestilController* controller = currentController();
    // Logged out nothing is asked: an empty answer would read as no accounts.
    if (!mayAsk(controller)) {
        _readFailure = QStringLiteral("disconnected");
        _rows->setAccounts(Json::object());
        _state = QStringLiteral("failed");
        Q_EMIT listChanged();
        co_return;
    }
    co_await run(controller->getAccountList(), [this, generation](std::optional<Json> accounts) {
        // Only the newest fetch counts.
        if (generation != _generation)
            return;
        // A refused or failed request arrives as an empty map: an empty list. No
        // reply in time, or account records that are not records, show the timeout
        // view instead of half a list.
        bool failed = !accounts;
        if (accounts)
            for (const auto& [name, record] : accounts->items())
                failed = failed || !record.is_object();
        _readFailure = accounts ? QString() : QStringLiteral("connection_timeout");
        _rows->setAccounts(failed ? Json::object() : *accounts);
        _state = failed ? QStringLiteral("failed") : QStringLiteral("loaded");
        Q_EMIT listChanged();
    });
}

void UserAdminPageModel::add()
{
    Navigator::instance().push(Routes::newUser(_refresh));
}

void UserAdminPageModel::edit(int row)
{
    if (row < 0 || row >= _rows->count())
        return;
    Navigator::instance().push(Routes::editUser(_refresh, _rows->record(row), _rows->name(row)));
}

} // namespace kestil
