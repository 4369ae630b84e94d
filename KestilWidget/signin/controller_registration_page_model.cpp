#include "controller_registration_page_model.h"

#include "find_controller.h"
#include "global_access.h"
#include "kestil_config.h"
#include "navigator.h"
#include "signin_shared.h"

namespace kestil {

ControllerRegistrationPageModel::ControllerRegistrationPageModel(QQuickItem* parent)
    : KestilScreen(parent), _foundProvider(new FoundControllers(this))
{
    setRefusesBack(true);
    _choice = new TextProvider(QString());
    ksys().setProvider(QStringLiteral("ctrl_sel"), _choice);
    connect(_choice, &StateProvider::valueChanged, this,
            &ControllerRegistrationPageModel::chosenChanged);
    connect(_foundProvider, &FoundControllers::replaced, this,
            &ControllerRegistrationPageModel::followFound);
}

void ControllerRegistrationPageModel::setFirsttime(bool on)
{
    if (_firsttime == on)
        return;
    _firsttime = on;
    Q_EMIT firsttimeChanged();
}

QString ControllerRegistrationPageModel::chosen() const
{
    return _choice ? _choice->get() : QString();
}

QVariantList ControllerRegistrationPageModel::tiles() const
{
    const Json registered = ksys().controllerList();
    QVariantList tiles;
    for (const auto& [mac, record] : foundRecords().items()) {
        tiles.append(QVariantMap{
            {QStringLiteral("mac"), QString::fromStdString(mac)},
            {QStringLiteral("name"), textOf(record, "name")},
            {QStringLiteral("model"), textOf(record, "model")},
            {QStringLiteral("version"), textOf(record, "version")},
            {QStringLiteral("ipaddr"), textOf(record, "ipaddr")},
            {QStringLiteral("active"), !registered.contains(mac)},
        });
    }
    return tiles;
}

void ControllerRegistrationPageModel::replaceFound(Json found)
{
    _foundProvider->replace(std::move(found));
}

void ControllerRegistrationPageModel::followFound()
{
    // A choice that the new list no longer holds would register a controller the user cannot
    // see any more: drop it.
    if (_choice && !_choice->get().isEmpty()
        && !foundRecords().contains(_choice->get().toStdString()))
        _choice->set(QString());
    Q_EMIT foundChanged();
}

QCoro::Task<void> ControllerRegistrationPageModel::search()
{
    QPointer<ControllerRegistrationPageModel> self(this);
    FindController finder;
    Json found;
    {
        WaitingGuard guard(this);
        found = co_await finder.getList(kestilConfig().registrationDiscoveryWindow);
    }
    if (self)
        self->replaceFound(std::move(found));
}

QCoro::Task<bool> ControllerRegistrationPageModel::registerChosen()
{
    const std::string mac = chosen().toStdString();
    if (mac.empty() || !foundRecords().contains(mac))
        co_return false;
    QPointer<ControllerRegistrationPageModel> self(this);
    Json record = foundRecords().at(mac);
    record["macaddr"] = mac;
    const bool saved = co_await ksys().updateControllerInfo(std::move(record));
    if (!saved) {
        qCWarning(lcSignin).noquote() << "ERR: controller not registered" << chosen();
        co_return false;
    }
    if (self)
        Navigator::instance().replace(QStringLiteral("LoginPage"));
    co_return true;
}

void ControllerRegistrationPageModel::startSearch()
{
    [](QPointer<ControllerRegistrationPageModel> self) -> QCoro::Task<void> {
        if (self)
            co_await self->search();
    }(this);
}

void ControllerRegistrationPageModel::openQrScan(bool pictureMode)
{
    Navigator::instance().push(
        QStringLiteral("QrScanPage"),
        {{QStringLiteral("pictureMode"), pictureMode},
         {QStringLiteral("found"), QVariant::fromValue<QObject*>(_foundProvider)}});
}

void ControllerRegistrationPageModel::startRegister()
{
    [](QPointer<ControllerRegistrationPageModel> self) -> QCoro::Task<void> {
        if (self)
            co_await self->registerChosen();
    }(this);
}

void ControllerRegistrationPageModel::back()
{
    if (_firsttime)
        return;
    ksys().removeProvider(QStringLiteral("ctrl_sel"));
    Navigator::instance().replace(QStringLiteral("LoginPage"));
}

} // namespace kestil
