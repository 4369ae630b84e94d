// Accounts, firmware update, controller files and IR points: commands of one word.
#include "api_impl.h"
#include "kestil_controller.h"
#include "kestil_log.h"
#include "operation_shapes.h"

#include <QPointer>

namespace kestil {

namespace {

std::string str(const QString& text)
{
    return text.toStdString();
}

// The controller's result text of an account reply; "fail" for an empty payload or one
// without a result text.
QString resultText(const Json& payload)
{
    // value() throws on anything but a map and get() on a wrong type, so both are checked before
    // use.
    const Json result = payload.is_object() ? payload.value("result", Json()) : Json();
    return result.is_string() ? QString::fromStdString(result.get<std::string>())
                              : QStringLiteral("fail");
}

// Given back in place of a controller answer when a check fails here, before any frame is sent.
const QString kNoAuth = QStringLiteral("no_auth");
const QString kWrongName = QStringLiteral("wrong_name");

} // namespace

bool ApiImpl::mayManageAccounts() const
{
    // A missing "user_reg" reads as null, which differs from false, so only a stored false bars an
    // Admin.
    return accountClass() == QLatin1String("Admin") && _auth.value("user_reg", Json()) != false;
}

QCoro::Task<Json> ApiImpl::getAccountList()
{
    // Any other class gets an empty map without a request. A failed or refused request gives the
    // same empty map, so the caller cannot tell these cases apart.
    if (accountClass() != QLatin1String("Admin"))
        co_return Json::object();
    Json frame = Json::array({"get_account_list"});
    co_return co_await _requestData(std::move(frame));
}

QCoro::Task<QString> ApiImpl::addAccount(QString name, QString passwd, QString accountClass,
                                         bool spProh, bool modeProh, Json points, bool notify,
                                         bool mailAlert, Json mailAddr, QString lang)
{
    // The right is checked before the name, so an account without it gets "no_auth" even for a
    // name that breaks the rule.
    if (!mayManageAccounts())
        co_return kNoAuth;
    if (!nameRuleHolds(name))
        co_return kWrongName;
    // "user_reg" goes out as true whatever the new account's class is; mayManageAccounts asks for
    // the class "Admin" as well, so the flag alone opens nothing on this side.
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
    const Json payload = co_await _requestData(std::move(frame));
    co_return resultText(payload);
}

QCoro::Task<QString> ApiImpl::modifyAccount(QString id, QString name, std::optional<QString> passwd,
                                            QString accountClass, bool spProh, bool modeProh,
                                            Json points, bool notify, bool mailAlert, Json mailAddr,
                                            QString lang)
{
    if (!mayManageAccounts())
        co_return kNoAuth;
    if (!nameRuleHolds(name))
        co_return kWrongName;
    Json account{{"id", str(id)}, {"name", str(name)}};
    // Without a new password the controller keeps the old one.
    if (passwd)
        account["passwd"] = str(*passwd);
    account["class"] = str(accountClass);
    // Sent as a whole map of three members; unlike addAccount's it carries no "user_reg".
    account["auth"] = Json{{"sp_proh", spProh}, {"mode_proh", modeProh}, {"points", points}};
    account["notify"] = notify;
    account["mail_alert"] = mailAlert;
    account["mail_addr"] = mailAddr;
    account["lang"] = str(lang);
    Json frame = Json::array({"modify_account", std::move(account)});
    const Json payload = co_await _requestData(std::move(frame));
    co_return resultText(payload);
}

QCoro::Task<QString> ApiImpl::deleteAccount(QString name)
{
    // The name rule is not asked here, so an account whose name breaks it can still be deleted.
    if (!mayManageAccounts())
        co_return kNoAuth;
    Json frame = Json::array({"delete_account", Json{{"name", str(name)}}});
    const Json payload = co_await _requestData(std::move(frame));
    co_return resultText(payload);
}

QCoro::Task<QString> ApiImpl::changePassword(QString name, QString passwd)
{
    // An exact, case-sensitive match with the login's user. There is no exception for an Admin,
    // who gets "no_auth" for another account's name as well.
    if (name != _controller->user())
        co_return kNoAuth;
    Json frame = Json::array({"change_passwd", Json{{"name", str(name)}, {"passwd", str(passwd)}}});
    const Json payload = co_await _requestData(std::move(frame));
    co_return resultText(payload);
}

QCoro::Task<bool> ApiImpl::update()
{
    Json frame = Json::array({"update"});
    // True means that the controller accepted the command, not that the update has finished.
    co_return co_await _sendCommand(std::move(frame));
}

QCoro::Task<bool> ApiImpl::isLatest()
{
    Json frame = Json::array({"check_update"});
    const bool accepted = co_await _sendCommand(std::move(frame));
    // The sense is turned round: an accepted check means a newer version, "NG" means none.
    // _sendCommand is also false for a failed request or a reply to another command, and these
    // read as latest too; checkUpdate keeps them apart.
    co_return !accepted;
}

QCoro::Task<QString> ApiImpl::checkUpdate()
{
    // The version page must tell "already latest" (the controller's "NG") from a failed request.
    Json frame = Json::array({"check_update"});
    // Sent directly, since _requestData would fold "NG" and a failed request into the same empty
    // map.
    const Json reply = co_await _controller->sendSync(std::move(frame));
    // The empty test must come before reply[0] is read below.
    if (reply == Json::array({"fail"}) || !reply.is_array() || reply.empty())
        co_return QStringLiteral("fail");
    if (reply[0] != "check_update") {
        // A word that is no text is printed as JSON, because get<std::string>() would throw on it.
        KLOG_LINK() << "Return command mismatch " +
                           (reply[0].is_string()
                                ? QString::fromStdString(reply[0].get<std::string>())
                                : QString::fromStdString(reply[0].dump()));
        co_return QStringLiteral("fail");
    }
    const Json payload = reply.size() > 1 ? reply[1] : Json();
    // Only "NG" means latest; the bare command word or any other payload counts as available.
    const bool ng = payload.is_object() && payload.value("result", Json()) == "NG";
    co_return ng ? QStringLiteral("latest") : QStringLiteral("available");
}

QCoro::Task<Json> ApiImpl::readJsonFile(QString name)
{
    Json frame = Json::array({"read_json", Json{{"name", str(name)}}});
    const Json payload = co_await _requestData(std::move(frame));
    // Null stands for a failed or refused request as well as for an answer without "data", and a
    // file whose content is null looks the same.
    co_return payload.is_object() && payload.contains("data") ? payload["data"] : Json();
}

QCoro::Task<bool> ApiImpl::saveJsonFile(QString name, Json data)
{
    // The content is moved into the frame and is not usable here afterwards.
    Json frame = Json::array({"save_json", Json{{"name", str(name)}, {"data", std::move(data)}}});
    co_return co_await _sendCommand(std::move(frame));
}

QCoro::Task<Json> ApiImpl::addIrPoint(Json record)
{
    if (accountClass() != QLatin1String("Admin"))
        co_return Json::object();
    // The object may be destroyed while the reply is awaited; the guarded pointer then turns null
    // and the members are left alone.
    QPointer<ApiImpl> self(this);
    Json frame = Json::array({"add_ir_point", std::move(record)});
    const Json payload = co_await _requestData(std::move(frame));
    // Only point records join the point list (an accepted reply without them carries none).
    Json points = Json::object();
    // From {"17": {...}, "result": "OK"} only "17" is kept, so a status word never becomes a
    // point.
    if (payload.is_object())
        for (const auto& [id, point] : payload.items())
            if (point.is_object())
                points[id] = point;
    if (!points.empty() && self)
        createPointList(points);
    // Handed back even when this object is gone, as it is local to the coroutine.
    co_return points;
}

QCoro::Task<bool> ApiImpl::modifyIrPoint(QString id, Json record)
{
    if (accountClass() != QLatin1String("Admin"))
        co_return false;
    Json argument = Json::object();
    // Copied, not moved, because the record is needed again after the reply. Both parameters are
    // taken by value, so they outlive the wait.
    argument[str(id)] = record;
    QPointer<ApiImpl> self(this);
    Json frame = Json::array({"modify_ir_point", std::move(argument)});
    const bool ok = co_await _sendCommand(std::move(frame));
    // The held point changes only after the controller has accepted; a refusal or failure leaves
    // it as it was.
    if (ok && self)
        applyIrRecord(id, record);
    co_return ok;
}

void ApiImpl::applyIrRecord(const QString& id, const Json& record)
{
    // Keys the record lacks are never added, and status values wait for the controller's push.
    if (PointStatus* point = _points.find(str(id)); point && record.is_object())
        point->updateAttr(record);
}

Json ApiImpl::pointUsage(const QString& id) const
{
    // The shared pointer keeps the record alive while it is read. A point without a "usage" member
    // gives null, as does a record that is missing or no map.
    const std::shared_ptr<Json> point = _controller->pointData(id);
    return point && point->is_object() ? point->value("usage", Json()) : Json();
}

} // namespace kestil
