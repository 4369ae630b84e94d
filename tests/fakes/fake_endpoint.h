#pragma once
// What the fake controller's local server and the fake cloud relay share: accepting WebSocket
// connections, the per-session login progress, serving requests through the backend, the test
// hooks that bend replies and connections, and the log of every frame received.

#include "KestilLib/kestil_json.h"
#include "tests/fakes/fake_backend.h"
#include "tests/fakes/port_hold.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QWebSocket;
class QWebSocketServer;

namespace kestil::fake {

using Millis = std::chrono::milliseconds;

// Where a session is closed by the server (setCloseAt).
enum class CloseStep
{
    Never,
    AfterHandshake, // after the key reply (local) or the "connect" answer (relay)
    AfterLoginOk,   // after a successful login reply
    WhilePreparing, // after the "mplist" reply, before the scene list
    WhenReady,      // after the "get_scenes" reply
};

// One received WebSocket message. frame is the message as JSON with an "enc" payload replaced
// by its decrypted JSON value (kept as received when it cannot be decrypted); text is the
// message as it came over the wire. Login frames hold the password: never print them.
struct ReceivedFrame
{
    int connection = 0; // numbered from 1 per server in order of acceptance
    Json frame;
    QString text;
};

class FakeEndpoint : public QObject
{
    Q_OBJECT

public:
    explicit FakeEndpoint(FakeBackend& backend, QObject* parent = nullptr);
    ~FakeEndpoint() override;

    FakeBackend& backend() { return _backend; }
    const FakeBackend& backend() const { return _backend; }

    // ---- Reply hooks: requests of logged-in sessions. An empty sub matches every sub-command.
    // Answer "NG" in the command's shape ([cmd, [sub, {"result":"NG"}]] for function commands).
    void setNg(const std::string& command, const std::string& sub = {});
    // Never answer (the client's reply timeout).
    void withholdReplies(const std::string& command, const std::string& sub = {});
    // Answer after a delay.
    void delayReplies(const std::string& command, const std::string& sub, Millis delay);
    // Hold the answers until releaseHeldReplies(): a reply that comes when the test lets it go.
    // The request itself is carried out at once, as a controller would.
    void holdReplies(const std::string& command, const std::string& sub = {});
    // Sends what was held, in the order the requests came, and holds no more.
    void releaseHeldReplies();
    // Answer every request of the command word with this inner frame (replies of an odd shape);
    // one that names a sub-command, every request of that sub-command.
    void setReply(const std::string& command, Json inner) { _replies[command] = std::move(inner); }
    // Hold the replies of the next count requests of the command word and send them in reverse:
    // a controller that answers out of order the requests it has at once. When fewer come within
    // `window` of the first, those held go then, in reverse, and the rule ends.
    void reverseNextReplies(const std::string& command, int count = 2,
                            Millis window = std::chrono::milliseconds(300));
    // Send each reply of the command word twice.
    void answerTwice(const std::string& command) { _answerTwice.insert(command); }
    // Close the session's link, unanswered, when a request of the command word arrives: a link
    // lost in the middle of a save.
    void dropLinkOn(const std::string& command) { _dropLinkOn.insert(command); }
    void clearReplyRules();

    // ---- Login hooks.
    // Delay or withhold the key reply (local) or the "connect" answer (relay).
    void setHandshakeDelay(Millis delay) { _handshakeDelay = delay; }
    void setWithholdHandshake(bool withhold) { _withholdHandshake = withhold; }
    void setLoginReplyDelay(Millis delay) { _loginDelay = delay; }
    void setWithholdLoginReply(bool withhold) { _withholdLogin = withhold; }

    // ---- Connection hooks.
    // Stops listening, so connections are refused (TCP reset), while the port stays held so that
    // no other server takes it; false listens again on the same port.
    bool setRefuseConnections(bool refuse);
    // Accepts every new connection and closes it at once.
    void setAcceptThenClose(bool on) { _acceptThenClose = on; }
    // Closes every session when it reaches the step (until set back to Never).
    void setCloseAt(CloseStep step) { _closeAt = step; }
    void closeAllConnections();
    int acceptedConnections() const { return _accepted; }
    int openConnections() const;
    int loggedInSessions() const;

    // ---- Pushes to this server's logged-in sessions only (FakeBackend::push reaches all).
    void pushToSessions(const Json& inner);

    // ---- Log of every message received, in order.
    const std::vector<ReceivedFrame>& receivedFrames() const { return _log; }
    void clearLog() { _log.clear(); }
    // Spins the event loop until a logged frame at index >= from matches, or the deadline passes.
    std::optional<ReceivedFrame> waitForFrame(const std::function<bool(const Json& frame)>& match,
                                              size_t from = 0,
                                              Millis deadline = std::chrono::seconds(10));
    // Matches frames whose inner command word (and sub-command word, when given) are these.
    static std::function<bool(const Json&)> command(const std::string& word,
                                                    const std::string& sub = {});

signals:
    void frameReceived(const kestil::fake::ReceivedFrame& frame);
    void connectionAccepted(int connection);
    void connectionClosed(int connection);

protected:
    enum class Stage
    {
        Handshake,
        Connected,
        LoggedIn,
        Preparing,
        Ready
    };
    struct Session
    {
        int id = 0;
        QPointer<QWebSocket> socket;
        Stage stage = Stage::Handshake;
        std::optional<FakeAccount> account;
        QByteArray commonKey; // local sessions only
    };

    // Starts a server in non-secure or secure mode on address:port (0: OS-chosen).
    QWebSocketServer* listen(const QString& name, bool secure, const QHostAddress& address,
                             quint16 port, QString* error);
    void closeServers();

    virtual void handleMessage(Session& session, const QString& text) = 0;
    virtual void sendInner(Session& session, const Json& inner) = 0;

    void logFrame(const Session& session, Json frame, const QString& text);
    // Answers a login request with the backend's reply through sendInner, with the hooks.
    void answerLogin(Session& session, const Json& credentials);
    // Serves one request of a logged-in session with the reply hooks.
    void handleRequest(Session& session, const Json& inner);
    // Runs fn now, after a delay or never, as long as the session's socket lives.
    void later(Session& session, std::optional<Millis> delay, std::function<void(Session&)> fn);
    // Sends a reply and moves the login progress on (and closes at the chosen step).
    void deliver(Session& session, const Json& reply);
    void reachedStep(Session& session, CloseStep step);
    Session* sessionById(int id);

    std::map<int, Session> _sessions;

private:
    struct Rule
    {
        std::string command;
        std::string sub;
        std::optional<Millis> delay; // nullopt: withheld (in the timing rules)
    };
    const Rule* findRule(const std::vector<Rule>& rules, const Json& inner) const;
    void onNewConnection(QWebSocketServer* server);

    FakeBackend& _backend;
    struct Server
    {
        QPointer<QWebSocketServer> server;
        QHostAddress address;
        quint16 port = 0;
        std::unique_ptr<PortHold> hold; // while refusing
    };
    std::vector<Server> _servers;
    std::vector<ReceivedFrame> _log;
    std::vector<Rule> _ngRules;
    std::vector<Rule> _timingRules;
    std::vector<Rule> _holdRules;
    struct Held
    {
        int session = 0;
        Json reply;
        std::vector<Json> pushes;
    };
    std::vector<Held> _held;
    std::map<std::string, Json> _replies;
    struct Reversal
    {
        int count = 0;
        Millis window{0};
        quint64 batch = 0; // which rule its window timer belongs to
    };
    std::map<std::string, Reversal> _reverse;
    quint64 _reverseBatches = 0;
    // Sends the replies held for reversal, last first, and ends the rule.
    void sendReversed(const std::string& command);
    std::set<std::string> _answerTwice;
    std::set<std::string> _dropLinkOn;
    std::map<std::string, std::vector<std::pair<int, Json>>> _reverseHeld;
    std::optional<Millis> _handshakeDelay;
    bool _withholdHandshake = false;
    std::optional<Millis> _loginDelay;
    bool _withholdLogin = false;
    bool _acceptThenClose = false;
    CloseStep _closeAt = CloseStep::Never;
    int _accepted = 0;

protected:
    std::optional<Millis> handshakeDelay() const
    {
        return _withholdHandshake ? std::nullopt
                                  : std::optional<Millis>(_handshakeDelay.value_or(Millis(0)));
    }
};

} // namespace kestil::fake

Q_DECLARE_METATYPE(kestil::fake::ReceivedFrame)
