/*
 * Runs the WebSocket side of a fake server: it accepts connections, logs received frames, answers
 * them through the backend and lets a test bend the answers. Each connection gets a session under
 * its own number; a request picks its reply in handleRequest(), passes the hold, timing and
 * reverse rules there, and goes out through deliver(), which also moves the session's stage
 * forward. Work that runs later keeps the session's number and looks it up again, because the
 * connection may have closed meanwhile. Pushes from the backend reach only logged-in sessions.
 */
#include "tests/fakes/fake_endpoint.h"

#include <QAbstractSocket>
#include <QEventLoop>
#include <QSslConfiguration>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>
#include <utility>

namespace kestil::fake {

namespace {

// ["scene", ["get_scenes"]] gives "get_scenes"; a payload that is an object, or missing, gives "".
// inner is indexed by number without a check of its type, so it should be an array.
std::string subOf(const Json& inner)
{
    if (inner.size() > 1 && inner[1].is_array() && !inner[1].empty() && inner[1][0].is_string())
        return inner[1][0].get<std::string>();
    return {};
}

std::string commandOf(const Json& inner)
{
    return inner.is_array() && !inner.empty() && inner[0].is_string() ? inner[0].get<std::string>()
                                                                      : std::string();
}

} // namespace

FakeEndpoint::FakeEndpoint(FakeBackend& backend, QObject* parent)
    : QObject(parent), _backend(backend)
{
    // Each endpoint built on the same backend listens to it, so a change made through one also
    // reaches the sessions of the others.
    connect(&_backend, &FakeBackend::pushed, this, &FakeEndpoint::pushToSessions);
}

FakeEndpoint::~FakeEndpoint()
{
    closeServers();
}

void FakeEndpoint::setNg(const std::string& command, const std::string& sub)
{
    _ngRules.push_back({command, sub, std::nullopt});
}

void FakeEndpoint::withholdReplies(const std::string& command, const std::string& sub)
{
    // An empty delay means the reply is never sent. In the lists for NG and hold rules the same
    // field is not read.
    _timingRules.push_back({command, sub, std::nullopt});
}

void FakeEndpoint::delayReplies(const std::string& command, const std::string& sub, Millis delay)
{
    _timingRules.push_back({command, sub, delay});
}

void FakeEndpoint::holdReplies(const std::string& command, const std::string& sub)
{
    _holdRules.push_back({command, sub, std::nullopt});
}

void FakeEndpoint::releaseHeldReplies()
{
    // The rules go first, so requests that arrive from now on are answered at once.
    _holdRules.clear();
    // Empties _held before the loop, so the list is not changed while it is walked. A closed
    // session misses its reply, but the pushes still go to the others.
    for (Held& held : std::exchange(_held, {})) {
        if (Session* session = sessionById(held.session))
            deliver(*session, held.reply);
        for (const Json& push : held.pushes)
            _backend.push(push);
    }
}

void FakeEndpoint::reverseNextReplies(const std::string& command, int count, Millis window)
{
    // The new batch number lets a timer left over from an earlier call see that its batch is gone.
    // Replies still held from that call are dropped.
    _reverse[command] = {count, window, ++_reverseBatches};
    _reverseHeld[command].clear();
}

// Ends the batch before sending, so later requests are answered normally; replies held as A, B, C
// go out as C, B, A. command must not refer to a key inside _reverse, since the first line erases
// that entry.
void FakeEndpoint::sendReversed(const std::string& command)
{
    _reverse.erase(command);
    auto replies = std::move(_reverseHeld[command]);
    _reverseHeld.erase(command);
    for (auto r = replies.rbegin(); r != replies.rend(); ++r)
        if (Session* s = sessionById(r->first))
            deliver(*s, r->second);
}

// Held replies are dropped unsent, along with their pushes. A reply already waiting on a delay
// timer still goes out, and the login delay and the close settings are left alone.
void FakeEndpoint::clearReplyRules()
{
    _replies.clear();
    _ngRules.clear();
    _timingRules.clear();
    _holdRules.clear();
    _held.clear();
    _reverse.clear();
    _reverseHeld.clear();
    _answerTwice.clear();
    _dropLinkOn.clear();
}

const FakeEndpoint::Rule* FakeEndpoint::findRule(const std::vector<Rule>& rules,
                                                 const Json& inner) const
{
    const std::string command = commandOf(inner);
    const std::string sub = subOf(inner);
    // The first matching rule wins, in the order they were added, and a rule without a sub-command
    // matches any. A general rule added first therefore hides a narrower one added after it.
    for (const Rule& rule : rules)
        if (rule.command == command && (rule.sub.empty() || rule.sub == sub))
            return &rule;
    return nullptr;
}

QWebSocketServer* FakeEndpoint::listen(const QString& name, bool secure,
                                       const QHostAddress& address, quint16 port, QString* error)
{
    auto* server = new QWebSocketServer(
        name, secure ? QWebSocketServer::SecureMode : QWebSocketServer::NonSecureMode, this);
    if (!server->listen(address, port)) {
        if (error)
            *error = server->errorString();
        delete server;
        return nullptr;
    }
    connect(server, &QWebSocketServer::newConnection, this,
            [this, server] { onNewConnection(server); });
    // Stores the port actually bound rather than the one asked for, so that setRefuseConnections()
    // can reopen the same one after a request for port 0.
    _servers.push_back({server, address, server->serverPort(), std::make_unique<PortHold>()});
    return server;
}

void FakeEndpoint::closeServers()
{
    for (Server& s : _servers)
        if (s.server)
            s.server->close();
}

// The port changes hands between the server and its PortHold, and whoever has it must let go
// before the other takes it. One failure does not stop the loop, because the attempt stands before
// "&& ok". Repeating the same setting does nothing.
bool FakeEndpoint::setRefuseConnections(bool refuse)
{
    bool ok = true;
    for (Server& s : _servers) {
        if (!s.server)
            continue;
        if (refuse && s.server->isListening()) {
            s.server->close();
            ok = s.hold->take(s.address, s.port) && ok;
        } else if (!refuse && !s.server->isListening()) {
            s.hold->release();
            ok = s.server->listen(s.address, s.port) && ok;
        }
    }
    return ok;
}

void FakeEndpoint::onNewConnection(QWebSocketServer* server)
{
    while (QWebSocket* socket = server->nextPendingConnection()) {
        // A pending connection belongs to the server at first; this endpoint takes it over.
        socket->setParent(this);
        // Replies go out as they are made, as the app's own requests do: with Nagle's delay the
        // second of two quick replies waits for the app's delayed acknowledgement. The server
        // keeps the connections' TCP sockets as its own children.
        for (QAbstractSocket* tcp : server->findChildren<QAbstractSocket*>())
            tcp->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // Numbers count up and are not reused, so a late callback for a closed connection cannot
        // hit a newer one.
        const int id = ++_accepted;
        emit connectionAccepted(id);
        // No session is made in this mode, so the socket has to arrange its own deletion, and does
        // so before close() can lead to disconnected.
        if (_acceptThenClose) {
            connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
            socket->close();
            emit connectionClosed(id);
            continue;
        }
        Session& session = _sessions[id];
        session.id = id;
        session.socket = socket;
        connect(socket, &QWebSocket::textMessageReceived, this, [this, id](const QString& text) {
            if (Session* s = sessionById(id))
                handleMessage(*s, text);
        });
        connect(socket, &QWebSocket::disconnected, this, [this, id, socket] {
            _sessions.erase(id);
            socket->deleteLater();
            emit connectionClosed(id);
        });
    }
}

// Returns null once the connection is gone. Look the session up again after returning to the event
// loop rather than keeping the pointer, as a disconnect erases the entry.
FakeEndpoint::Session* FakeEndpoint::sessionById(int id)
{
    const auto it = _sessions.find(id);
    return it == _sessions.end() || !it->second.socket ? nullptr : &it->second;
}

void FakeEndpoint::closeAllConnections()
{
    // close() can lead to the disconnected slot, which erases from _sessions, so the sockets are
    // copied out first. QPointer turns null if one is deleted on the way.
    std::vector<QPointer<QWebSocket>> sockets;
    for (auto& [id, session] : _sessions)
        sockets.push_back(session.socket);
    for (const auto& socket : sockets)
        if (socket)
            socket->close();
}

int FakeEndpoint::openConnections() const
{
    return static_cast<int>(
        std::count_if(_sessions.begin(), _sessions.end(), [](const auto& entry) {
            return entry.second.socket &&
                   entry.second.socket->state() == QAbstractSocket::ConnectedState;
        }));
}

int FakeEndpoint::loggedInSessions() const
{
    return static_cast<int>(
        std::count_if(_sessions.begin(), _sessions.end(), [](const auto& entry) {
            return entry.second.socket && entry.second.account &&
                   entry.second.stage >= Stage::LoggedIn;
        }));
}

void FakeEndpoint::pushToSessions(const Json& inner)
{
    for (auto& [id, session] : _sessions)
        if (session.socket && session.account && session.stage >= Stage::LoggedIn)
            sendInner(session, inner);
}

void FakeEndpoint::logFrame(const Session& session, Json frame, const QString& text)
{
    _log.push_back({session.id, std::move(frame), text});
    emit frameReceived(_log.back());
}

// Frames already logged from index from onwards count too, so a test may take the log size, act,
// and then wait without missing a quick frame. The log is searched before the deadline is checked,
// so a zero deadline still searches once. The event loop runs meanwhile, so sessions can come and
// go during the call.
std::optional<ReceivedFrame>
FakeEndpoint::waitForFrame(const std::function<bool(const Json&)>& match, size_t from,
                           Millis deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        for (size_t i = from; i < _log.size(); ++i)
            if (match(_log[i].frame))
                return _log[i];
        // Frames already tested are skipped in the next round.
        from = std::max(from, _log.size());
        if (std::chrono::steady_clock::now() >= end)
            return std::nullopt;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

std::function<bool(const Json&)> FakeEndpoint::command(const std::string& word,
                                                       const std::string& sub)
{
    return [word, sub](const Json& frame) {
        if (!frame.is_array() || frame.size() < 3 || commandOf(frame[2]) != word)
            return false;
        return sub.empty() || subOf(frame[2]) == sub;
    };
}

// No delay at all means fn never runs, zero or less runs it before this returns, and more runs it
// from a timer if the session still exists then.
void FakeEndpoint::later(Session& session, std::optional<Millis> delay,
                         std::function<void(Session&)> fn)
{
    if (!delay)
        return;
    if (delay->count() <= 0) {
        fn(session);
        return;
    }
    const int id = session.id;
    QTimer::singleShot(*delay, this, [this, id, fn = std::move(fn)] {
        if (Session* s = sessionById(id))
            fn(*s);
    });
}

void FakeEndpoint::answerLogin(Session& session, const Json& credentials)
{
    std::optional<FakeAccount> account;
    const Json reply = _backend.login(credentials, &account);
    const std::optional<Millis> delay =
        _withholdLogin ? std::nullopt : std::optional<Millis>(_loginDelay.value_or(Millis(0)));
    // The backend judges the login at once, but the session counts as logged in only when the
    // reply goes out, so no push overtakes a delayed reply and a withheld one never logs in.
    later(session, delay, [this, reply, account](Session& s) {
        const bool ok = reply.is_object() && reply.value("result", Json()) == "OK" && account;
        if (ok) {
            s.account = account;
            // A repeated login must not throw a session that is further along back to the first
            // stage.
            if (s.stage < Stage::LoggedIn)
                s.stage = Stage::LoggedIn;
        }
        sendInner(s, Json::array({"login", reply}));
        if (ok)
            reachedStep(s, CloseStep::AfterLoginOk);
    });
}

// The session must already have an account, which is dereferenced below without a check.
void FakeEndpoint::handleRequest(Session& session, const Json& inner)
{
    // abort() drops the link without a closing handshake. The session may be erased by it, so it
    // must not be touched afterwards.
    if (_dropLinkOn.count(commandOf(inner))) {
        if (session.socket)
            session.socket->abort();
        return;
    }
    // A scripted reply comes before an NG rule, and that before the backend. In the first two
    // cases the backend is not asked, so nothing changes there and there are no pushes.
    FakeBackend::Outcome outcome;
    // A scripted reply that names a sub-command answers the requests of that sub-command alone,
    // as a controller answers each request with the sub-command it asked.
    if (auto it = _replies.find(commandOf(inner));
        it != _replies.end() &&
        (subOf(inner).empty() || subOf(it->second).empty() || subOf(it->second) == subOf(inner)))
        outcome.reply = it->second;
    else if (findRule(_ngRules, inner))
        outcome.reply = FakeBackend::ngReply(inner);
    else
        outcome = _backend.handle(inner, *session.account);

    // Copies the pushes, because it may run from a timer after outcome is gone.
    const auto pushAll = [this, pushes = outcome.pushes] {
        for (const Json& push : pushes)
            _backend.push(push);
    };
    if (!outcome.reply) {
        pushAll();
        return;
    }
    if (findRule(_holdRules, inner)) {
        // The pushes wait with the reply, so other clients see no change before the release
        // either.
        _held.push_back({session.id, *outcome.reply, outcome.pushes});
        return;
    }
    const Rule* timing = findRule(_timingRules, inner);
    // A withheld reply still lets the pushes out, as if the command had worked and only its answer
    // was lost.
    if (timing && !timing->delay) {
        pushAll();
        return;
    }
    const std::string command = commandOf(inner);
    // Checked after the withhold rule; a plain delay has no effect on a reversed command. The
    // pushes go out at once, ahead of the replies.
    if (auto it = _reverse.find(command); it != _reverse.end() && it->second.count > 0) {
        auto& held = _reverseHeld[command];
        held.emplace_back(session.id, *outcome.reply);
        pushAll();
        if (static_cast<int>(held.size()) >= it->second.count) {
            sendReversed(command);
        } else if (held.size() == 1) {
            // Started by the first held reply, so too few requests cannot block the batch: with a
            // count of 3 and only two arrived, the window ends with the second reply and then the
            // first.
            QTimer::singleShot(it->second.window, this, [this, command, batch = it->second.batch] {
                if (auto rule = _reverse.find(command);
                    rule != _reverse.end() && rule->second.batch == batch)
                    sendReversed(command);
            });
        }
        return;
    }
    const Json reply = *outcome.reply;
    const bool twice = _answerTwice.count(command) > 0;
    // The reply goes before the pushes it caused. If the session closes during the delay, neither
    // is sent.
    later(session, timing ? timing->delay : Millis(0), [this, reply, pushAll, twice](Session& s) {
        deliver(s, reply);
        if (twice)
            deliver(s, reply);
        pushAll();
    });
}

void FakeEndpoint::deliver(Session& session, const Json& reply)
{
    sendInner(session, reply);
    // Stages follow replies actually sent, and only in order: the mplist reply first, then
    // scene/get_scenes. A scene reply before mplist, or a second copy of either, changes nothing.
    const std::string key = FakeBackend::commandKey(reply);
    if (key == "mplist" && session.stage == Stage::LoggedIn) {
        session.stage = Stage::Preparing;
        reachedStep(session, CloseStep::WhilePreparing);
    } else if (key == "scene/get_scenes" && session.stage == Stage::Preparing) {
        session.stage = Stage::Ready;
        reachedStep(session, CloseStep::WhenReady);
    }
}

void FakeEndpoint::reachedStep(Session& session, CloseStep step)
{
    // Called after the reply was sent, so the client gets the answer that completes the step
    // before the link closes.
    if (_closeAt == step && session.socket)
        session.socket->close();
}

} // namespace kestil::fake
