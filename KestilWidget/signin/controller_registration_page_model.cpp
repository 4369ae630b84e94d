/*
 * Runs the page that finds controllers and registers the chosen one. Search results and QR imports
 * both end up in one FoundControllers object, whose replaced signal leads to followFound, the
 * place where the choice is checked and the tiles are rebuilt. The choice itself is held in the
 * keys::ctrl_sel provider, and registerChosen reads it from there before it saves the matching
 * found record.
 */
#include "KestilWidget/signin/controller_registration_page_model.h"

#include "KestilLib/find_controller.h"
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_config.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"
#include "KestilWidget/signin/signin_shared.h"

namespace kestil {

ControllerRegistrationPageModel::ControllerRegistrationPageModel(QQuickItem* parent)
    : KestilScreen(parent), _foundProvider(new FoundControllers(this)),
      _tiles(new ControllerTileModel(this))
{
    setRefusesBack(true);
    _choice = providers().add(keys::ctrl_sel, new TextProvider(QString()));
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
    return _choice->get();
}

void ControllerRegistrationPageModel::replaceFound(Json found)
{
    _foundProvider->replace(std::move(found));
}

void ControllerRegistrationPageModel::followFound()
{
    // A choice that the new list no longer holds would register a controller the user cannot
    // see any more: drop it.
    if (!_choice->get().isEmpty() && !foundRecords().contains(_choice->get().toStdString()))
        _choice->set(QString());
    // By now a stale choice has been cleared, so listeners of foundChanged never see one that is
    // missing from the list. The registered controllers are read again for each new list, because
    // they decide which tiles can still be chosen.
    _tiles->setControllers(foundRecords(), ksys().controllerList());
    Q_EMIT foundChanged();
}

QCoro::Task<void> ControllerRegistrationPageModel::search()
{
    FindController finder;
    co_await run(finder.getList(kestilConfig().registrationDiscoveryWindow),
                 [this](std::optional<Json> found) {
                     // Without a result the previous list, its tiles and the choice stay; an empty
                     // object, in contrast, clears all three.
                     if (found)
                         replaceFound(std::move(*found));
                 },
                 {.waiting = true});
}

QCoro::Task<bool> ControllerRegistrationPageModel::registerChosen()
{
    // Read before the save: the page may be gone once it answers (Back from the login page).
    const QString choice = chosen();
    const std::string mac = choice.toStdString();
    // This check also protects at() below, which throws for a key that is not there.
    if (mac.empty() || !foundRecords().contains(mac))
        co_return false;
    QPointer<ControllerRegistrationPageModel> self(this);
    // A copy, so adding macaddr leaves the record in the found list as it was.
    Json record = foundRecords().at(mac);
    record["macaddr"] = mac;
    const bool saved = co_await ksys().updateControllerInfo(std::move(record));
    if (!saved) {
        qCWarning(lcUi).noquote() << "ERR: controller not registered" << choice;
        co_return false;
    }
    // The registration counts even when the page went away during the save; only the page change
    // is skipped then.
    if (self)
        Navigator::instance().replace(Routes::loginPage);
    co_return true;
}

void ControllerRegistrationPageModel::startSearch()
{
    run(search());
}

void ControllerRegistrationPageModel::openQrScan(bool pictureMode)
{
    Navigator::instance().push(Routes::qrScan(pictureMode, _foundProvider));
}

void ControllerRegistrationPageModel::startRegister()
{
    run(registerChosen());
}

void ControllerRegistrationPageModel::back()
{
    // On a first-time registration Back does nothing: the way on is to register a controller.
    if (_firsttime)
        return;
    providers().clear();
    Navigator::instance().replace(Routes::loginPage);
}

} // namespace kestil
