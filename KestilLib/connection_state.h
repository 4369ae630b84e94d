#pragma once
// The login state machine: what every frame means in each of the four connection states. The
// states work on the parts below them (the links, the records, the host) and report to their
// owner through signals.
#include "KestilLib/kestil_json.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

namespace kestil {

class ApiImpl;
class ControllerHost;
class LinkChannel;

// Fields of an address or identity update; a null member is "not given".
struct ControllerInfoUpdate
{
    Json cloud;
    Json ipaddr;
    Json model;
    Json name;
    Json url;
    Json version;
};

// What a state works on; every state of one controller is handed the same parts.
struct ConnectionParts
{
    LinkChannel* channel;
    ApiImpl* api;
    ControllerHost* host;
};

class ConnectionState : public QObject
{
    Q_OBJECT
public:
    const QString& name() const { return _name; }
    // The state's reaction to one frame; a returned state replaces this one.
    virtual std::unique_ptr<ConnectionState> dispatch(const Json& frame) = 0;

    // Called when another state replaces this one: nothing it scheduled may run any more.
    virtual void retire() {}

Q_SIGNALS:
    // A new connection attempt is due.
    void reconnectDue();
    // Both links are to be closed; a non-empty reason is the logout reason.
    void closeRequested(const QString& reason);
    // The login is to end (the controller said so, or the attempts ran out).
    void logoutRequested(const QString& reason);
    // An accepted login reply: frame [route, id, ["login", reply]].
    void loginAccepted(const Json& frame);
    void controllerInfoReceived(const kestil::ControllerInfoUpdate& update);

protected:
    ConnectionState(const ConnectionParts& parts, QString name);

    ConnectionParts _parts;

private:
    QString _name;
};

class StateLogout : public ConnectionState
{
    Q_OBJECT
public:
    explicit StateLogout(const ConnectionParts& parts);
    std::unique_ptr<ConnectionState> dispatch(const Json& frame) override;
};

class StateLoggingin : public ConnectionState
{
    Q_OBJECT
public:
    StateLoggingin(const ConnectionParts& parts, int retryLimit);
    std::unique_ptr<ConnectionState> dispatch(const Json& frame) override;

    // Starts a new attempt after the delay, unless this state has ended by then.
    void delayLogin(std::chrono::milliseconds delay);
    // Starts a new attempt now. An attempt whose key exchange or login gets no answer within the
    // login deadline is closed and counts as failed.
    void startAttempt();
    void retire() override;
    int retryCount() const { return _retryCount; }
    int retryLimit() const { return _retryLimit; }

private:
    // The attempt ended with no link left: retried, or the login ends, by the retry budget.
    void attemptFailed();
    void attemptUnanswered();

    int _retryCount = 0;
    int _retryLimit;
    QTimer _retryTimer;
    QTimer _attemptTimer;
    // The attempt was closed unanswered: what it still had on its way is no longer heard.
    bool _abandoned = false;
};

class StatePreparing : public ConnectionState
{
    Q_OBJECT
public:
    // Entered right after "mplist" was sent.
    explicit StatePreparing(const ConnectionParts& parts);
    std::unique_ptr<ConnectionState> dispatch(const Json& frame) override;
    void retire() override;

private:
    // The three lists are requests like any other: unanswered within the reply timeout, the link
    // that carried them is closed and the login retried as after a loss.
    void awaitReply(Json request);
    // The list awaited got no answer, nor those after it: the timeout, or the link lost under it.
    void lostAwaited();

    QTimer _replyTimer;
    Json _awaiting;
};

class StateReady : public ConnectionState
{
    Q_OBJECT
public:
    explicit StateReady(const ConnectionParts& parts);
    std::unique_ptr<ConnectionState> dispatch(const Json& frame) override;
};

// The login reply fields every accepted login must carry; false when one is missing.
bool isCompleteLoginReply(const Json& reply);

} // namespace kestil
