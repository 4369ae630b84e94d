#include "KestilLib/account_operations.h"

#include "KestilLib/api_impl.h"
#include "KestilLib/operation_shapes.h"

namespace kestil {

namespace {

// The controller's result text of an account reply; "fail" for an empty payload or one
// without a result text.
QString resultText(const Json& payload)
{
    const Json& result = json::field(payload, "result");
    return result.is_string() ? json::text(result) : QStringLiteral("fail");
}

const QString kNoAuth = QStringLiteral("no_auth");
const QString kWrongName = QStringLiteral("wrong_name");

} // namespace

QCoro::Task<std::optional<Json>> AccountOperations::getAccountList()
{
    // Not asked: an account that may not list the others has none to show.
    if (_api.accountClass() != QLatin1String("Admin"))
        co_return Json::object();
    Json frame = Json::array({"get_account_list"});
    std::optional<Json> accounts = co_await _api.requestPayload(std::move(frame));
    if (!accounts || !accounts->is_object())
        co_return std::nullopt;
    co_return accounts;
}

QCoro::Task<QString> AccountOperations::addAccount(QString name, QString passwd,
                                                   QString accountClass, bool spProh, bool modeProh,
                                                   Json points, bool notify, bool mailAlert,
                                                   Json mailAddr, QString lang)
{
    if (!_api.mayManageAccounts())
        co_return kNoAuth;
    if (!nameRuleHolds(name))
        co_return kWrongName;
    Json account{{"name", str(name)},
                 {"passwd", str(passwd)},
                 {"class", str(accountClass)},
                 {"auth", Json{{"user_reg", true},
                               {"sp_proh", spProh},
                               {"mode_proh", modeProh},
                               {"points", points}}},
                 {"notify", notify},
                 {"mail_alert", mailAlert},
                 {"lang", str(lang)},
                 {"mail_addr", mailAddr}};
    Json frame = Json::array({"add_account", std::move(account)});
    const Json payload = co_await _api._requestData(std::move(frame));
    co_return resultText(payload);
}

QCoro::Task<QString> AccountOperations::modifyAccount(QString id, QString name,
                                                      std::optional<QString> passwd,
                                                      std::optional<Json> accountClass, Json auth,
                                                      bool notify, bool mailAlert, Json mailAddr,
                                                      QString lang, Json held)
{
    if (!_api.mayManageAccounts())
        co_return kNoAuth;
    if (!nameRuleHolds(name))
        co_return kWrongName;
    Json account{{"id", str(id)}, {"name", str(name)}};
    // Without a new password the controller keeps the old one.
    if (passwd)
        account["passwd"] = str(*passwd);
    if (accountClass)
        account["class"] = std::move(*accountClass);
    // The right to manage accounts is the controller's to keep: a change never sends it, not
    // even as held.
    if (auth.is_object()) {
        auth = withHeld(std::move(auth), json::field(held, "auth"));
        auth.erase("user_reg");
    }
    account["auth"] = std::move(auth);
    account["notify"] = notify;
    account["mail_alert"] = mailAlert;
    account["mail_addr"] = mailAddr;
    account["lang"] = str(lang);
    // A held password (a list may carry one) never replaces the controller's: without a typed
    // one the password stays.
    account = withHeld(std::move(account), held, {"passwd"});
    Json frame = Json::array({"modify_account", std::move(account)});
    const Json payload = co_await _api._requestData(std::move(frame));
    co_return resultText(payload);
}

QCoro::Task<QString> AccountOperations::deleteAccount(QString name)
{
    if (!_api.mayManageAccounts())
        co_return kNoAuth;
    Json frame = Json::array({"delete_account", Json{{"name", str(name)}}});
    const Json payload = co_await _api._requestData(std::move(frame));
    co_return resultText(payload);
}

QCoro::Task<QString> AccountOperations::changePassword(QString name, QString passwd)
{
    if (name != _user)
        co_return kNoAuth;
    Json frame = Json::array({"change_passwd", Json{{"name", str(name)}, {"passwd", str(passwd)}}});
    const Json payload = co_await _api._requestData(std::move(frame));
    co_return resultText(payload);
}

} // namespace kestil
