#pragma once
// Accounts of the controller: one-word commands answered with the controller's result text, or
// "no_auth", "wrong_name", "fail".
#include "KestilLib/kestil_json.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace kestil {

class ApiImpl;

class AccountOperations
{
public:
    // user: the login user as its holder keeps it (a password is changed for it alone).
    AccountOperations(ApiImpl& api, const QString& user) : _api(api), _user(user) {}
    AccountOperations(const AccountOperations&) = delete;
    AccountOperations& operator=(const AccountOperations&) = delete;

    // The controller's account map ({} for an account that is not Admin, nothing asked); nullopt
    // when nothing was taken: not sent, refused, or answered in another shape.
    QCoro::Task<std::optional<Json>> getAccountList();
    QCoro::Task<QString> addAccount(QString name, QString passwd, QString accountClass, bool spProh,
                                    bool modeProh, Json points, bool notify, bool mailAlert,
                                    Json mailAddr, QString lang);
    // passwd: nullopt sends no "passwd" (the password stays). accountClass: nullopt sends no
    // "class". auth ({"sp_proh", "mode_proh", "points"}) and the class go as given: the editor
    // hands back what the record held wherever the person changed nothing, so a save never
    // widens or drops a right of a class or shape the app does not know.
    // held: the account as the controller holds it; every member and right of it that this
    // change does not set goes back as held (another client's), but its password, which only a
    // typed one replaces, and "user_reg", which no change sends.
    QCoro::Task<QString> modifyAccount(QString id, QString name, std::optional<QString> passwd,
                                       std::optional<Json> accountClass, Json auth, bool notify,
                                       bool mailAlert, Json mailAddr, QString lang,
                                       Json held = Json::object());
    QCoro::Task<QString> deleteAccount(QString name);
    // Only for the user name of this controller's login.
    QCoro::Task<QString> changePassword(QString name, QString passwd);

private:
    ApiImpl& _api;
    const QString& _user;
};

} // namespace kestil
