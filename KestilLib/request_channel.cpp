#include "KestilLib/request_channel.h"

#include "KestilLib/frame_text.h"
#include "KestilLib/json_signal.h"
#include "KestilLib/kestil_config.h"
#include "KestilLib/kestil_log.h"
#include "KestilLib/kestil_websocket.h"

#include <QTimer>
#include <algorithm>
#include <coroutine>
#include <vector>

namespace kestil {

namespace {

// Closes a link for good and lets go of it.
template <typename Link> void drop(std::shared_ptr<Link>& link)
{
    if (link)
        link->dispose();
    link.reset();
}

// The sub-command word of a function command or of its reply, [command, [sub, ...]]; null
// otherwise.
Json subCommandOf(const Json& inner)
{
    if (inner.is_array() && inner.size() > 1 && inner[1].is_array() && !inner[1].empty() &&
        inner[1][0].is_string())
        return inner[1][0];
    return Json();
}

} // namespace

// One request of sendSync, from the moment it is sent to its end.
struct LinkChannel::Request
{
    ReplyKind kind;
    QString text;                   // as printed: a password left out
    std::shared_ptr<KestilWs> link; // the link that carried it
    quint64 sent = 0;               // its place among the requests sent
    QTimer deadline;
    End end = End::Open;
    Json reply;
    // Fired (from the event loop) when it ends.
    JsonSignal ended;
};

// The await of a request's end, with no coroutine of its own: one destroyed while it waits
// leaves nothing behind.
class LinkChannel::EndOf
{
public:
    explicit EndOf(Request& request) : _request(request) {}
    ~EndOf() { QObject::disconnect(_woken); }

    bool await_ready() const noexcept { return _request.end != End::Open; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        _woken = QObject::connect(&_request.ended, &JsonSignal::fired, [this, waiting] {
            QObject::disconnect(_woken);
            waiting.resume();
        });
    }
    void await_resume() const noexcept {}

private:
    Request& _request;
    QMetaObject::Connection _woken;
};

LinkChannel::~LinkChannel()
{
    abandonPendingReplies();
}

QCoro::Task<Json> LinkChannel::sendSync(Json inner)
{
    if (!_open || !_active || !inner.is_array() || inner.empty() || !inner[0].is_string())
        co_return Json::array({"fail"});

    auto request = std::make_shared<Request>();
    const Json sub = subCommandOf(inner);
    request->kind = {inner[0].get<std::string>(), sub.is_string() ? sub.get<std::string>() : ""};
    request->text = redactedFrameText(inner);
    request->link = _active;
    request->sent = ++_sends;
    request->deadline.setSingleShot(true);
    const std::weak_ptr<Request> weak = request;
    connect(&request->deadline, &QTimer::timeout, this, [this, weak] {
        if (const RequestPtr timed = weak.lock())
            timedOut(timed);
    });
    // Waiting before it goes: a link may hand its reply over while it sends.
    _waiting[request->kind].push_back(request);
    request->deadline.start(kestilConfig().replyTimeout);
    if (!request->link->send(std::move(inner)) && request->end == End::Open) {
        takeOut(request);
        request->deadline.stop();
        co_return Json::array({"fail"});
    }

    co_await EndOf(*request);
    switch (request->end) {
    case End::Answered:
        co_return request->reply;
    case End::TimedOut:
        throw ReplyTimeoutError(request->text.toStdString());
    case End::Lost:
    case End::Open:
        break;
    }
    throw LinkLostError(request->text.toStdString());
}

void LinkChannel::takeOut(const RequestPtr& request)
{
    const auto it = _waiting.find(request->kind);
    if (it == _waiting.end())
        return;
    std::erase(it->second, request);
    if (it->second.empty())
        _waiting.erase(it);
}

void LinkChannel::timedOut(const RequestPtr& request)
{
    if (request->end != End::Open)
        return;
    // It keeps its place until the link's end is handled: its answer may already be queued
    // ahead of that end, and the next request of its kind must not take it. The end then
    // ends every request the link carried.
    const std::shared_ptr<KestilWs> link = request->link;
    KLOG_LINK() << "ERR: " + request->text;
    finish(request, End::TimedOut);
    // Only the link that carried the request is closed: a later, healthy link stays up.
    if (_active == link)
        link->quickClose();
    else
        takeOut(request); // its link is gone: nothing of it comes any more
}

void LinkChannel::finish(const RequestPtr& request, End end, Json reply)
{
    if (request->end != End::Open)
        return;
    request->deadline.stop();
    request->link.reset();
    request->end = end;
    request->reply = std::move(reply);
    if (end == End::Lost)
        KLOG_LINK() << "Link lost under " + request->text;
    // Told from the event loop, before the request's own end reaches its caller (both are
    // posted, in this order).
    if (end == End::Lost || end == End::TimedOut) {
        QMetaObject::invokeMethod(
            this,
            [this, word = QString::fromStdString(request->kind.first)] { Q_EMIT unanswered(word); },
            Qt::QueuedConnection);
    }
    request->ended.fireLater(Json());
}

void LinkChannel::setLocalLink(std::shared_ptr<WsLocal> link)
{
    _local = std::move(link);
}

void LinkChannel::setCloudLink(std::shared_ptr<WsCloud> link)
{
    _cloud = std::move(link);
}

void LinkChannel::disposeLinks()
{
    if (_cloud)
        _cloud->dispose();
    if (_local)
        _local->dispose();
    _cloud.reset();
    _local.reset();
    _active.reset();
}

bool LinkChannel::dropFailedLink(const QString& kind)
{
    if (kind == QLatin1String("local")) {
        if (!_cloud)
            return true;
        drop(_local);
        return false;
    }
    if (!_local)
        return true;
    drop(_cloud);
    _local->setPriority(true);
    return false;
}

void LinkChannel::useLink(bool cloud)
{
    if (cloud) {
        drop(_local);
        _active = _cloud;
    } else {
        drop(_cloud);
        _active = _local;
    }
}

void LinkChannel::send(Json inner)
{
    if (_active)
        _active->send(std::move(inner));
}

void LinkChannel::closeActiveLink()
{
    if (_active)
        _active->quickClose();
}

bool LinkChannel::deliverReply(const std::string& command, const Json& body)
{
    // Answered in order within a command word: the oldest request of the reply's sub-command is
    // the one it answers, and a request that named none takes its reply whatever the payload
    // holds. A reply of a sub-command nobody asked answers nothing the app sent: it must not fail
    // another request. One that names no sub-command is the answer the controller owes the
    // oldest request of its command word, which finds it malformed.
    const auto oldest = [this](const ReplyKind& kind) -> RequestPtr {
        const auto it = _waiting.find(kind);
        return it == _waiting.end() ? nullptr : it->second.front();
    };
    RequestPtr taker;
    if (const Json sub = subCommandOf(body); sub.is_string()) {
        taker = oldest({command, sub.get<std::string>()});
        if (!taker)
            taker = oldest({command, ""});
    } else {
        for (auto it = _waiting.lower_bound({command, ""});
             it != _waiting.end() && it->first.first == command; ++it)
            if (!taker || it->second.front()->sent < taker->sent)
                taker = it->second.front();
    }
    if (!taker)
        return false;
    takeOut(taker);
    finish(taker, End::Answered, body);
    return true;
}

void LinkChannel::abandonPendingReplies()
{
    for (auto& [kind, waiting] : std::exchange(_waiting, {}))
        for (const RequestPtr& request : waiting)
            finish(request, End::Lost);
}

QStringList LinkChannel::waitingRequests() const
{
    std::vector<std::pair<quint64, QString>> waiting;
    for (const auto& [kind, requests] : _waiting) {
        const QString name = QString::fromStdString(
            kind.second.empty() ? kind.first : kind.first + "/" + kind.second);
        for (const RequestPtr& request : requests)
            if (request->end == End::Open)
                waiting.emplace_back(request->sent, name);
    }
    std::sort(waiting.begin(), waiting.end());
    QStringList out;
    for (const auto& [sent, name] : waiting)
        out << name;
    return out;
}

} // namespace kestil
