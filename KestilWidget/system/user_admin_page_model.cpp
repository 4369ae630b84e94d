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
    // Logged out nothing is asked: an empty answer would read as no accounts. The accounts held
    // stay on show under the word of any fetch that failed.
    if (!mayAsk(controller)) {
        _readFailure = QStringLiteral("disconnected");
        _state = QStringLiteral("failed");
        Q_EMIT listChanged();
        co_return;
    }
    QCoro::Task<std::optional<Json>> request = controller->getAccountList();
    co_await run(std::move(request), [this, generation](std::optional<std::optional<Json>> answer) {
        // Only the newest fetch counts.
        if (generation != _generation)
            return;
        // No reply in time, refused, or an answer that is no map of account
        // records: not read, which is no empty list, and no half a list either.
        const std::optional<Json> accounts = answer.value_or(std::nullopt);
        bool read = accounts.has_value();
        if (accounts)
            for (const auto& [name, record] : accounts->items())
                read = read && record.is_object();
        if (read)
            _rows->setAccounts(*accounts);
        _readFailure = read ? QString()
                       : !answer
                           ? QStringLiteral("connection_timeout")
                           : failureWordKey(currentController(), QStringLiteral("read_refused"));
        _state = read ? QStringLiteral("loaded") : QStringLiteral("failed");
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
