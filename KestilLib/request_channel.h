#pragma once
// The one way a request reaches the controller and its reply comes back: the operation classes
// and ApiImpl send through a RequestChannel and know nothing of the links or the login.
#include "KestilLib/kestil_json.h"
#include "KestilLib/request_failure.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <deque>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace kestil {

class JsonSignal;
class KestilWs;
class WsCloud;
class WsLocal;

// A request that ended without the controller's answer: no reply within the reply timeout, or
// the link went under it. The one failure that reaches an operation's caller; a refusal is an
// answer and comes back as the operation's own value.
class ReplyTimeoutError : public RequestFailure
{
public:
    using RequestFailure::RequestFailure;
};

// The login state the request was sent in ended (the link closed, a logout) or the controller
// went before its answer came: the controller may or may not have carried it out.
class LinkLostError : public ReplyTimeoutError
{
public:
    using ReplyTimeoutError::ReplyTimeoutError;
};

class RequestChannel
{
public:
    virtual ~RequestChannel() = default;

    // The reply [command, payload]; ["fail"] when nothing could be sent. Throws
    // ReplyTimeoutError when no reply comes within the reply timeout, LinkLostError when the
    // link goes under the request.
    virtual QCoro::Task<Json> sendSync(Json inner) = 0;
    // True while logged in: only then is a request sent.
    virtual bool isOpen() const = 0;
};

// The channel over the controller's two links: it holds them and sends on the one the login
// chose. Requests whose replies cannot be told apart (one command word and one sub-command word,
// or one command word without a sub-command) go out one at a time: the next is sent when the
// one before has its reply, or ends without one. So a reply always reaches the request it
// answers, in whatever order the controller answers requests of one command word.
class LinkChannel : public QObject, public RequestChannel
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~LinkChannel() override;

    // Waits its turn among the requests its reply cannot be told from; the reply timeout counts
    // from when it is sent. Its coroutine may go before it ends: waiting, it is never sent; sent,
    // it keeps its place until its reply comes, which goes nowhere.
    QCoro::Task<Json> sendSync(Json inner) override;
    bool isOpen() const override { return _open; }
    // Set as the login state changes: open in the logged-in state alone.
    void setOpen(bool open) { _open = open; }

    // The links of one connection attempt, each set before it connects.
    void setLocalLink(std::shared_ptr<WsLocal> link);
    void setCloudLink(std::shared_ptr<WsCloud> link);
    // Disposes both links and forgets the one in use.
    void disposeLinks();
    // A link of the given kind ("local" or the cloud) was lost before the login: it goes, unless
    // it was the last one. True when no other link is left.
    bool dropFailedLink(const QString& kind);
    // The login came over the cloud link (or the local one): the other goes, this one is used.
    void useLink(bool cloud);
    bool hasActiveLink() const { return _active != nullptr; }
    // Sends without waiting; nothing happens without a link in use.
    void send(Json inner);
    // Closes the link in use as if it were lost (its end is announced as a frame).
    void closeActiveLink();

    // A reply frame's body for the request it answers: the one sent of its command word and the
    // sub-command word the reply names (or of the command word alone when it names none); with
    // no such request out, the oldest one out of the command word takes it (and finds the
    // mismatch). False when no request of the command word is out.
    bool deliverReply(const std::string& command, const Json& body);
    // Requests still waiting or out when the login state changes end at once without an answer
    // (LinkLostError): their replies can no longer come.
    void abandonPendingReplies();
    // The requests waiting or out, each as its command word and sub-command word
    // ("data/get_history"), the ones out first.
    QStringList waitingRequests() const;

Q_SIGNALS:
    // A request of that command word ended without an answer (either error of sendSync): what
    // the controller holds of it is known only after it is read again.
    void unanswered(const QString& command);

private:
    // How a request ended: not yet, with its reply, not sent (the link could not send it),
    // without a reply as the login state ended, or at the reply timeout.
    enum class End
    {
        Open,
        Answered,
        NotSent,
        Lost,
        TimedOut
    };
    struct Request;
    using RequestPtr = std::shared_ptr<Request>;
    class EndOf;
    // What tells replies apart: the command word and the sub-command word ("" for none).
    using ReplyKind = std::pair<std::string, std::string>;
    class Forsaken;

    // Sends the first request of its kind when none of the kind is out.
    void sendNext(const ReplyKind& kind);
    // The same, once the event loop turns: a reply that came twice finds nothing out to take it.
    void sendNextLater(const ReplyKind& kind);
    // Takes a request that is out off its line.
    void takeOut(const RequestPtr& request);
    void timedOut(const RequestPtr& request);
    // The coroutine of a request that has not ended went: never sent, it leaves its line.
    void forsake(const RequestPtr& request);
    void finish(const RequestPtr& request, End end, Json reply = Json());

    bool _open = false;
    std::shared_ptr<WsLocal> _local;
    std::shared_ptr<WsCloud> _cloud;
    std::shared_ptr<KestilWs> _active;
    // The requests of each kind in the order they were made: the first is out, or about to go.
    std::map<ReplyKind, std::deque<RequestPtr>> _lines;
    quint64 _sends = 0;
};

} // namespace kestil
