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
// chose. Every request goes out when it is made; the controller answers the requests of one
// command word in the order they came, so a reply goes to the oldest request waiting for its
// command word and sub-command word.
class LinkChannel : public QObject, public RequestChannel
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~LinkChannel() override;

    // The reply timeout counts from the send. A request whose coroutine went keeps its place
    // until its reply comes, which goes nowhere; so does one whose reply timeout passed, until
    // the end of the link it closed is handled.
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

    // A reply frame's body for the oldest request waiting for its command word and the
    // sub-command word it names (or, naming one, for the oldest of its command word that named
    // none; naming none, for the oldest of its command word). A reply of a sub-command nobody
    // waits for reaches no request: false.
    bool deliverReply(const std::string& command, const Json& body);
    // Requests still waiting when the login state changes end at once without an answer
    // (LinkLostError): their replies can no longer come.
    void abandonPendingReplies();
    // The requests waiting for their replies, oldest first, each as its command word and
    // sub-command word ("data/get_history"); not those already ended by their reply timeout.
    QStringList waitingRequests() const;

Q_SIGNALS:
    // A request of that command word ended without an answer (either error of sendSync): what
    // the controller holds of it is known only after it is read again.
    void unanswered(const QString& command);

private:
    // How a request ended: not yet, with its reply, without a reply as the login state ended, or
    // at the reply timeout.
    enum class End
    {
        Open,
        Answered,
        Lost,
        TimedOut
    };
    struct Request;
    using RequestPtr = std::shared_ptr<Request>;
    class EndOf;
    // What tells replies apart: the command word and the sub-command word ("" for none).
    using ReplyKind = std::pair<std::string, std::string>;

    // Takes a waiting request off its kind's list.
    void takeOut(const RequestPtr& request);
    void timedOut(const RequestPtr& request);
    void finish(const RequestPtr& request, End end, Json reply = Json());

    bool _open = false;
    std::shared_ptr<WsLocal> _local;
    std::shared_ptr<WsCloud> _cloud;
    std::shared_ptr<KestilWs> _active;
    // The requests waiting for their replies, by kind, oldest first.
    std::map<ReplyKind, std::deque<RequestPtr>> _waiting;
    quint64 _sends = 0;
};

} // namespace kestil
