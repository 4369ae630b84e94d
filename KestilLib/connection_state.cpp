/*
 * Takes a controller from login to normal use by reacting to frames of the form [route, id,
 * [command, payload]]. A dispatch returns null to stay in its state or the next state to take
 * over, and what the owner has to do goes out as a signal. A login passes through StateLoggingin,
 * StatePreparing and StateReady; a link closed in either of the last two leads to a new
 * StateLoggingin, and a refused login ends in StateLogout. The owner has to call retire on a state
 * it replaces, because an accepted login or a finished list leaves its timer running.
 */
#include "KestilLib/connection_state.h"

#include "KestilLib/api_impl.h"
#include "KestilLib/controller_host.h"
#include "KestilLib/frame_text.h"
#include "KestilLib/kestil_config.h"
#include "KestilLib/kestil_log.h"
#include "KestilLib/request_channel.h"

namespace kestil {

namespace {

// The indexing is unchecked and get throws for a value that is not a string, so a frame must have
// its third element in shape before it reaches dispatch.
std::string commandOf(const Json& frame)
{
    return frame[2][0].get<std::string>();
}

// A command that comes alone, such as ["scene"], gives a null payload instead of a read past the
// end.
Json payloadOf(const Json& frame)
{
    return frame[2].size() > 1 ? frame[2][1] : Json();
}

} // namespace

bool isCompleteLoginReply(const Json& reply)
{
    if (!reply.is_object())
        return false;
    // contains has to run first: operator[] on a const Json does not allow a missing key. The type
    // test comes in as a member pointer, so one lambda serves texts and objects.
    const auto has = [&](const char* key, bool (Json::*test)() const noexcept) {
        return reply.contains(key) && (reply[key].*test)();
    };
    return has("class", &Json::is_string) && has("auth", &Json::is_object) &&
           has("functions", &Json::is_object) && has("temp_unit", &Json::is_string) &&
           has("time", &Json::is_object) && json::heldText(reply["time"], "date") &&
           json::heldText(reply["time"], "time");
}

ConnectionState::ConnectionState(const ConnectionParts& parts, QString name)
    : _parts(parts), _name(std::move(name))
{}

// ---------------------------------------------------------------------------------------------

StateLogout::StateLogout(const ConnectionParts& parts)
    : ConnectionState(parts, QStringLiteral("logout"))
{}

// Null keeps this state, so a login reply that arrives late cannot bring an ended login back.
std::unique_ptr<ConnectionState> StateLogout::dispatch(const Json&)
{
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

StateLoggingin::StateLoggingin(const ConnectionParts& parts, int retryLimit)
    : ConnectionState(parts, QStringLiteral("waiting")), _retryLimit(retryLimit)
{
    _retryTimer.setSingleShot(true);
    connect(&_retryTimer, &QTimer::timeout, this, &StateLoggingin::startAttempt);
    _attemptTimer.setSingleShot(true);
    connect(&_attemptTimer, &QTimer::timeout, this, &StateLoggingin::attemptUnanswered);
}

// Stopping the deadline keeps the attempt that just ended from being counted as unanswered during
// the wait. A second call before the delay is over restarts it, so one attempt follows, not two.
void StateLoggingin::delayLogin(std::chrono::milliseconds delay)
{
    _attemptTimer.stop();
    _retryTimer.start(delay);
}

// The flag and the deadline are set before the signal, so an answer that arrives while the owner
// connects is heard and the time spent connecting counts toward loginTimeout.
void StateLoggingin::startAttempt()
{
    _abandoned = false;
    _attemptTimer.start(kestilConfig().loginTimeout);
    Q_EMIT reconnectDue();
}

// Without this the deadline of an accepted login could still expire and dispose the links now in
// use.
void StateLoggingin::retire()
{
    _retryTimer.stop();
    _attemptTimer.stop();
}

void StateLoggingin::attemptUnanswered()
{
    // A controller still starting may take the link and never answer: its links would stay
    // open unattended, and nothing else would try again.
    KLOG_LINK() << "ERR: no answer to the login in time";
    _parts.channel->disposeLinks();
    // A reply already queued behind the deadline must not log in over the closed links.
    _abandoned = true;
    attemptFailed();
}

// With a limit of 5, the first four failures bring _retryCount to 1 through 4 and each schedules
// another attempt; the fifth makes it 5, no longer below the limit, and asks for the logout. The
// count lasts as long as this state object.
void StateLoggingin::attemptFailed()
{
    const KestilConfig& config = kestilConfig();
    // A limit below 1 means there is no budget: attempts go on at this delay and are not counted.
    if (_retryLimit < 1) {
        delayLogin(config.readyLossRetryDelay);
    } else if (++_retryCount < _retryLimit) {
        delayLogin(config.failedAttemptRetryDelay);
    } else {
        // After a connection_failed frame the deadline is still running; left alone, it would fail
        // the attempt again and ask for a second logout.
        _attemptTimer.stop();
        Q_EMIT logoutRequested(QStringLiteral("connection_timeout"));
    }
}

std::unique_ptr<ConnectionState> StateLoggingin::dispatch(const Json& frame)
{
    // This also drops closing frames of the links just disposed, which could otherwise restart the
    // retry delay. startAttempt opens the state to frames again.
    if (_abandoned)
        return nullptr;
    const std::string command = commandOf(frame);
    const Json payload = payloadOf(frame);
    const KestilConfig& config = kestilConfig();

    if (command == "connection_err") {
        KLOG_LINK() << "CONNECTION ERROR " + frameText(frame);
    } else if (command == "connection_closed") {
        KLOG_LINK() << "CONNECTION CLOSED " + frameText(frame);
        // A close retried here leaves _retryCount as it is, while connection_failed below uses up
        // the budget. When dropFailedLink returns false, the attempt and its deadline carry on.
        if (_parts.channel->dropFailedLink(json::text(payload)))
            delayLogin(config.closedAttemptRetryDelay);
    } else if (command == "connection_failed") {
        KLOG_LINK() << "CONNECTION FAILED " + frameText(frame);
        if (_parts.channel->dropFailedLink(json::text(payload)))
            attemptFailed();
    } else if (command == "logout") {
        Q_EMIT logoutRequested(json::text(payload));
    } else if (command == "not_target") {
        KLOG_LINK() << "THIS IS NOT TARGET " + frameText(frame);
    } else if (command == "no_controller") {
        KLOG_LINK() << "CONTROLLER IS NOT ONLINE " + frameText(frame);
    } else if (command == "sys_info") {
        // ipaddr is not filled in and stays null, so the receiver takes it as not given.
        ControllerInfoUpdate update;
        update.model = json::field(payload, "model");
        update.version = json::field(payload, "ver");
        update.name = json::field(payload, "name");
        update.cloud = json::field(payload, "vdq");
        update.url = json::field(payload, "url");
        Q_EMIT controllerInfoReceived(update);
    } else if (command == "login") {
        const Json& result = json::field(payload, "result");
        if (result == "OK" && isCompleteLoginReply(payload)) {
            // The owner learns of the login before the first list is requested, and the request
            // goes out before StatePreparing is built, since its constructor starts timing the
            // answer.
            Q_EMIT loginAccepted(frame);
            _parts.channel->send(Json::array({"mplist"}));
            return std::make_unique<StatePreparing>(_parts);
        }
        // A reply that says OK but lacks what the app needs is refused with a word of ours, and so
        // is a refusal that gives no reason: the reason of an earlier logout must not stand in.
        QString reason;
        if (result == "OK")
            reason = QStringLiteral("login_reply_incomplete");
        else if (result.is_string() && !result.get<std::string>().empty())
            reason = json::text(result);
        else
            reason = QStringLiteral("login_failed");
        Q_EMIT closeRequested(reason);
        return std::make_unique<StateLogout>(_parts);
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

StatePreparing::StatePreparing(const ConnectionParts& parts)
    : ConnectionState(parts, QStringLiteral("waiting"))
{
    _replyTimer.setSingleShot(true);
    // A timeout has no way to return a next state: it reports the loss and closes the link, and
    // the move back to StateLoggingin is made by the connection_closed branch of dispatch.
    connect(&_replyTimer, &QTimer::timeout, this, [this] {
        KLOG_LINK() << "ERR: " + redactedFrameText(_awaiting);
        lostAwaited();
        _parts.channel->closeActiveLink();
    });
    awaitReply(Json::array({"mplist"}));
}

// Restarting the one timer gives each list a full replyTimeout of its own, so the three together
// may take nearly three times that.
void StatePreparing::awaitReply(Json request)
{
    _awaiting = std::move(request);
    _replyTimer.start(kestilConfig().replyTimeout);
}

// When the group or scene list is awaited, the point list has already been handled, so just the
// scene list is reported as unanswered.
void StatePreparing::lostAwaited()
{
    // A list that got no answer was not refused: the pages say which. The scene list is read
    // last, so a login lost at any of its reads got none for it.
    if (_awaiting == Json::array({"mplist"}))
        _parts.api->takePointListUnanswered();
    _parts.api->takeSceneListUnanswered();
}

// The scene answer leads to StateReady with the timer still running; if it expired there, it would
// close a working link.
void StatePreparing::retire()
{
    _replyTimer.stop();
}

std::unique_ptr<ConnectionState> StatePreparing::dispatch(const Json& frame)
{
    const std::string command = commandOf(frame);
    if (command == "connection_closed") {
        KLOG_LINK() << "CONNECTION FAILED in pp " + frameText(frame);
        lostAwaited();
        // A login lost before its lists were read gets a budget of five failed attempts. The loss
        // itself is not one of them.
        auto next = std::make_unique<StateLoggingin>(_parts, 5);
        next->delayLogin(kestilConfig().closedAttemptRetryDelay);
        return next;
    }
    if (command == "mplist") {
        KLOG_LINK() << "RCV: Point List";
        _parts.api->handlePointList(payloadOf(frame));
        // The next list is requested after the previous one has been handled, in the order points,
        // groups, scenes.
        const Json request = Json::array({"group", Json::array({"get_groups"})});
        _parts.channel->send(request);
        awaitReply(request);
    } else if (command == "group") {
        KLOG_LINK() << "RCV: Group List";
        _parts.api->handleGroupData(payloadOf(frame));
        const Json request = Json::array({"scene", Json::array({"get_scenes"})});
        _parts.channel->send(request);
        awaitReply(request);
    } else if (command == "scene") {
        KLOG_LINK() << "RCV: Scene List";
        _parts.api->handleSceneData(payloadOf(frame));
        return std::make_unique<StateReady>(_parts);
    } else if (command == "cos") {
        // Handled between the lists without restarting the reply timer, so a steady flow of these
        // frames cannot hide a missing list.
        _parts.api->cos(payloadOf(frame));
    } else if (command == "connection_err") {
        KLOG_LINK() << "CONNECTION ERROR " + frameText(frame);
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

StateReady::StateReady(const ConnectionParts& parts)
    : ConnectionState(parts, QStringLiteral("login"))
{}

std::unique_ptr<ConnectionState> StateReady::dispatch(const Json& frame)
{
    const std::string command = commandOf(frame);
    if (command == "connection_closed") {
        KLOG_LINK() << "Connection closed. Try to re-connect. " + frameText(frame);
        // The limit of 0 selects the uncounted retry: a login that had been completed is not given
        // up after a number of failures.
        auto next = std::make_unique<StateLoggingin>(_parts, 0);
        next->delayLogin(kestilConfig().closedAttemptRetryDelay);
        return next;
    }
    if (command == "cos") {
        _parts.api->cos(payloadOf(frame));
    } else if (command == "time") {
        _parts.host->setDateTime(payloadOf(frame));
    } else if (command == "connection_err") {
        KLOG_LINK() << "CONNECTION ERROR";
    } else if (command == "connection_failed") {
        KLOG_LINK() << "CONNECTION FAILED";
    } else if (command == "rt_en" || command == "msm" || command == "not_target" ||
               command == "no_controller") {
        // pushes the app does not use
    } else {
        // Whatever is not named above counts as the answer to a request and is passed on whole,
        // command included. A new kind of push needs its own branch, or it would be delivered as a
        // reply.
        _parts.channel->deliverReply(command, frame[2]);
    }
    return nullptr;
}

} // namespace kestil
