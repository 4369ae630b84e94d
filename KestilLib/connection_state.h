#pragma once
// The login state machine: what every frame means in each of the four connection states.
#include "KestilLib/kestil_json.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <deque>
#include <map>
#include <memory>
#include <string>

namespace kestil {

class JsonSignal;
class KestilController;

class ConnectionState : public QObject
{
    Q_OBJECT
public:
    using ReplyStream = std::shared_ptr<JsonSignal>;

    ~ConnectionState() override;

    const QString& name() const { return _name; }
    // The state's reaction to one frame; a returned state replaces this one.
    virtual std::unique_ptr<ConnectionState> dispatch(const Json& frame) = 0;
    // Closes the connection and gives a new logged-out state.
    std::unique_ptr<ConnectionState> logout();

    // Reply registry: waiting requests by command word, oldest first.
    void setReturnStream(const std::string& command, ReplyStream stream);
    ReplyStream removeReturnStream(const std::string& command);
    void withdrawReturnStream(const std::string& command, const ReplyStream& stream);
    const std::map<std::string, std::deque<ReplyStream>>& returnStreams() const
    {
        return _returnStreams;
    }
    // Requests still waiting when the state ends are answered with ["fail"] at once.
    void failPendingReplies();
    // Called when another state replaces this one: nothing it scheduled may run any more.
    virtual void retire() { failPendingReplies(); }

protected:
    ConnectionState(KestilController* controller, QString name);

    KestilController* _controller;

private:
    QString _name;
    std::map<std::string, std::deque<ReplyStream>> _returnStreams;
};

class StateLogout : public ConnectionState
{
    Q_OBJECT
public:
    explicit StateLogout(KestilController* controller);
    std::unique_ptr<ConnectionState> dispatch(const Json& frame) override;
};

class StateLoggingin : public ConnectionState
{
    Q_OBJECT
public:
    StateLoggingin(KestilController* controller, int retryLimit);
    std::unique_ptr<ConnectionState> dispatch(const Json& frame) override;

    // Starts a new attempt after the delay, unless this state has ended by then.
    void delayLogin(std::chrono::milliseconds delay);
    void retire() override;
    int retryCount() const { return _retryCount; }
    int retryLimit() const { return _retryLimit; }

private:
    int _retryCount = 0;
    int _retryLimit;
    QTimer _retryTimer;
};

class StatePreparing : public ConnectionState
{
    Q_OBJECT
public:
    // Entered right after "mplist" was sent.
    explicit StatePreparing(KestilController* controller);
    std::unique_ptr<ConnectionState> dispatch(const Json& frame) override;
    void retire() override;

private:
    // The three lists are requests like any other: unanswered within the reply timeout, the link
    // that carried them is closed and the login retried as after a loss.
    void awaitReply(Json request);

    QTimer _replyTimer;
    Json _awaiting;
};

class StateReady : public ConnectionState
{
    Q_OBJECT
public:
    explicit StateReady(KestilController* controller);
    std::unique_ptr<ConnectionState> dispatch(const Json& frame) override;
};

// The login reply fields every accepted login must carry; false when one is missing.
bool isCompleteLoginReply(const Json& reply);

} // namespace kestil
