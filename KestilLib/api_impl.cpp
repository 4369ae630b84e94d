/*
 * Sends requests over the channel, checks that each reply answers its own request, and reduces it
 * to a bool, a map, a list or nullopt. One-level commands are matched by their first word,
 * function commands by the first word of their nested array; a reply with another word is logged
 * and dropped. The account data of the login is kept here too and answers the gates. Until
 * setAccountInfo has run the class is empty, which closes the Admin gates but leaves allowModeOp
 * and allowSpOp open.
 */
#include "KestilLib/api_impl.h"

#include "KestilLib/frame_text.h"
#include "KestilLib/kestil_log.h"

#include <optional>
#include <utility>

namespace kestil {

namespace {

using json::text;

bool isFail(const Json& reply)
{
    return reply == Json::array({"fail"});
}

bool refused(const Json& data)
{
    // Only the exact word "NG" refuses; any other result text counts as accepted.
    return json::field(data, "result") == "NG";
}

// The word of a reply: its command word, or for a function command its sub-command word.
Json wordOf(const Json& reply, bool subCommand)
{
    if (!reply.is_array() || reply.empty())
        return Json();
    if (!subCommand)
        return reply[0];
    if (reply.size() < 2 || !reply[1].is_array() || reply[1].empty())
        return Json();
    // In ["a", ["b", {...}]] the command word is "a", the sub-command word "b" and the payload the
    // map after it.
    return reply[1][0];
}

void printMismatch(const Json& word)
{
    // The controller's word, escaped and capped like every printed frame.
    KLOG_LINK() << "Return command mismatch " + frameText(word);
}

Json subCommandOf(const Json& request)
{
    return request.size() > 1 && request[1].is_array() && !request[1].empty() ? request[1][0]
                                                                              : Json();
}

// The payload of a matching function reply, or null.
Json functionData(const Json& reply)
{
    // Called after wordOf has matched the request's sub-command, which for a request that carries
    // one proves reply[1] to be a non-empty array.
    return reply[1].size() > 1 ? reply[1][1] : Json();
}

} // namespace

ApiImpl::ApiImpl(RequestChannel* channel) : _channel(channel) {}

void ApiImpl::setAccountInfo(const Json& reply)
{
    // All four are replaced together, so a new login keeps nothing of the last one, an id from
    // learnAccountId included.
    _class = text(reply, "class");
    _id = text(reply, "id");
    _auth = json::object(reply, "auth");
    _functions = json::object(reply, "functions");
}

bool ApiImpl::isAvailable(const QString& key) const
{
    return json::flag(_functions, key.toStdString().c_str());
}

bool ApiImpl::allowModeOp() const
{
    // The flag binds the class "User" alone; on any other class it has no effect.
    return !(_class == QLatin1String("User") && json::flag(_auth, "mode_proh"));
}

bool ApiImpl::allowSpOp() const
{
    return !(_class == QLatin1String("User") && json::flag(_auth, "sp_proh"));
}

bool ApiImpl::mayManageAccounts() const
{
    return _class == QLatin1String("Admin") && json::field(_auth, "user_reg") != false;
}

void ApiImpl::learnAccountId(const Json& owner)
{
    // The first fitting owner wins: once an id is set, later calls change nothing.
    if (_id.isEmpty() && owner.is_string() && owner != "Admin" && !owner.get<std::string>().empty())
        _id = QString::fromStdString(owner.get<std::string>());
}

bool ApiImpl::gateFails(bool classCheck) const
{
    return classCheck && _class != QLatin1String("Admin");
}

bool ApiImpl::isRecordList(const Json& answer)
{
    // A record that happens to have the id "result" is a map, not a text, so its list still counts
    // as one.
    return answer.is_object() && !json::field(answer, "result").is_string();
}

QString ListReadState::unreadWord() const
{
    if (_read)
        return {};
    // A read that never got its answer was not refused.
    return _unanswered ? QStringLiteral("connection_timeout") : QStringLiteral("read_refused");
}

bool ListReadState::answered(bool list)
{
    // Worked out before the fields are overwritten. After lost(), answered(false) returns true, as
    // unreadWord may move from "connection_timeout" to "read_refused"; a second answered(false)
    // returns false.
    const bool changed = _unanswered || (list && !_read);
    _unanswered = false;
    _read = _read || list;
    return changed;
}

bool ListReadState::lost()
{
    // True for the first loss only; a repeated one changes nothing.
    return !std::exchange(_unanswered, true);
}

namespace {

// The reply map of a one-level request, or nullopt when the request failed, was refused or was
// answered with another command word.
std::optional<Json> acceptedReply(const Json& word, const Json& reply)
{
    // Tested before the word, so a failed request is not logged as a mismatch.
    if (isFail(reply))
        return std::nullopt;
    if (wordOf(reply, false) != word) {
        printMismatch(wordOf(reply, false));
        return std::nullopt;
    }
    // A reply of the command word alone is accepted with a null payload, so callers must test the
    // optional and not its content.
    const Json data = reply.size() > 1 ? reply[1] : Json();
    if (refused(data))
        return std::nullopt;
    return data;
}

} // namespace

QCoro::Task<bool> ApiImpl::_sendCommand(Json request)
{
    // Copied out first, because the request is moved into sendSync.
    const Json word = request.is_array() && !request.empty() ? request[0] : Json();
    const Json reply = co_await _channel->sendSync(std::move(request));
    co_return acceptedReply(word, reply).has_value();
}

QCoro::Task<Json> ApiImpl::_requestData(Json request)
{
    // Failure, refusal and an empty map all end as {} here; a caller that must tell them apart
    // uses requestPayload.
    const auto data = co_await requestPayload(std::move(request));
    // Only a map is handed on; anything else tells the caller nothing.
    co_return data && data->is_object() ? *data : Json::object();
}

QCoro::Task<std::optional<Json>> ApiImpl::requestPayload(Json request)
{
    const Json word = request.is_array() && !request.empty() ? request[0] : Json();
    const Json reply = co_await _channel->sendSync(std::move(request));
    co_return acceptedReply(word, reply);
}

QCoro::Task<bool> ApiImpl::_sendFuncCommand(Json request, bool classCheck)
{
    if (gateFails(classCheck))
        co_return false;
    const Json sub = subCommandOf(request);
    // No member is read after this wait; the reply is judged by the local copy of the sub-command.
    const Json reply = co_await _channel->sendSync(std::move(request));
    if (isFail(reply))
        co_return false;
    if (wordOf(reply, true) != sub) {
        printMismatch(wordOf(reply, true));
        co_return false;
    }
    co_return !refused(functionData(reply));
}

QCoro::Task<Json> ApiImpl::_requestFuncData(Json request, bool classCheck)
{
    const auto data = co_await requestFuncMap(std::move(request), classCheck);
    co_return data ? *data : Json::object();
}

QCoro::Task<std::optional<Json>> ApiImpl::requestFuncMap(Json request, bool classCheck)
{
    if (gateFails(classCheck))
        co_return std::nullopt;
    const Json sub = subCommandOf(request);
    const Json reply = co_await _channel->sendSync(std::move(request));
    if (isFail(reply))
        co_return std::nullopt;
    if (wordOf(reply, true) != sub) {
        printMismatch(wordOf(reply, true));
        co_return std::nullopt;
    }
    Json data = functionData(reply);
    // A refusal is itself a map, so the shape test alone would let it through.
    if (refused(data) || !data.is_object())
        co_return std::nullopt;
    co_return data;
}

QCoro::Task<std::optional<Json>> ApiImpl::requestFuncList(Json request)
{
    const Json sub = subCommandOf(request);
    const Json reply = co_await _channel->sendSync(std::move(request));
    if (isFail(reply))
        co_return std::nullopt;
    if (wordOf(reply, true) != sub) {
        printMismatch(wordOf(reply, true));
        co_return std::nullopt;
    }
    Json data = functionData(reply);
    // Needs no test for "NG": a refusal is a map and fails the array test.
    if (!data.is_array())
        co_return std::nullopt;
    co_return data;
}

} // namespace kestil
