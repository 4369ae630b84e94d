/*
 * Lists the registered controllers and deletes one after a confirmation. The page works on its own
 * copy of the controller list, taken at construction and fetched again after a deletion;
 * controllers() and back() both go by that copy.
 */
#include "KestilWidget/signin/delete_controller_page_model.h"

#include "KestilLib/global_access.h"
#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/shell/navigator.h"

#include <QPointer>

namespace kestil {

DeleteControllerPageModel::DeleteControllerPageModel(QQuickItem* parent)
    : KestilScreen(parent), _list(ksys().controllerList())
{}

QVariantList DeleteControllerPageModel::controllers() const
{
    QVariantList list;
    for (const auto& [mac, name] : _list.items())
        list.append(QVariantMap{
            {QStringLiteral("mac"), QString::fromStdString(mac)},
            {QStringLiteral("name"),
             name.is_string() ? QString::fromStdString(name.get<std::string>()) : QString()}});
    return list;
}

// mac is taken by value so that the coroutine keeps its own string across the waits; the reference
// startDelete receives may be gone by then.
QCoro::Task<bool> DeleteControllerPageModel::deleteController(QString mac)
{
    QPointer<DeleteControllerPageModel> self(this);
    const ConfDialog::Result answer = co_await ConfDialog::deleteConfirm(this);
    // A missing answer counts as a no.
    if (!answer || !*answer)
        co_return false;
    co_await ksys().deleteController(mac);
    // The page can disappear while the deletion runs, so its members are touched only through
    // self.
    if (self) {
        self->_list = ksys().controllerList();
        Q_EMIT self->controllersChanged();
    }
    co_return true;
}

void DeleteControllerPageModel::startDelete(const QString& mac)
{
    run(deleteController(mac));
}

void DeleteControllerPageModel::back()
{
    // With no controller left there is nothing to log in to, so the way out is first-time
    // registration.
    if (_list.empty())
        Navigator::instance().replace(Routes::controllerRegistration(true));
    else
        Navigator::instance().replace(Routes::loginPage);
}

} // namespace kestil
