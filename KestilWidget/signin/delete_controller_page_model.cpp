#include "delete_controller_page_model.h"

#include "conf_dialog.h"
#include "global_access.h"
#include "navigator.h"

#include <QPointer>

namespace kestil {

DeleteControllerPageModel::DeleteControllerPageModel(QQuickItem* parent)
    : KestilScreen(parent), _list(ksys().controllerList())
{
    setRefusesBack(true);
}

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

QCoro::Task<bool> DeleteControllerPageModel::deleteController(QString mac)
{
    QPointer<DeleteControllerPageModel> self(this);
    const ConfDialog::Result answer = co_await ConfDialog::deleteConfirm();
    if (!answer || !*answer)
        co_return false;
    co_await ksys().deleteController(mac);
    if (self) {
        self->_list = ksys().controllerList();
        Q_EMIT self->controllersChanged();
    }
    co_return true;
}

void DeleteControllerPageModel::startDelete(const QString& mac)
{
    [](QPointer<DeleteControllerPageModel> self, QString mac) -> QCoro::Task<void> {
        if (self)
            co_await self->deleteController(mac);
    }(this, mac);
}

void DeleteControllerPageModel::back()
{
    if (_list.empty())
        Navigator::instance().replace(QStringLiteral("ControllerRegistrationPage"),
                                      {{QStringLiteral("firsttime"), true}});
    else
        Navigator::instance().replace(QStringLiteral("LoginPage"));
}

} // namespace kestil
