#include "KestilLib/request_channel.h"

#include "KestilLib/frame_text.h"
#include "KestilLib/json_signal.h"
#include "KestilLib/kestil_config.h"
#include "KestilLib/kestil_log.h"
#include "KestilLib/kestil_websocket.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <coroutine>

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

// One request of sendSync, from the moment it is made to its end.
struct LinkChannel::Request
{
    ReplyKind kind;
    QString text;                   // as printed: a password left out
    Json frame;                     // until it is sent
    std::shared_ptr<KestilWs> link; // the link that carried it
    quint64 sent = 0;               // its place among the requests sent; 0 until sent
    QTimer deadline;
    End end = End::Open;
    Json reply;
    // Fired (from the event loop) when it ends.
    JsonSignal ended;
};

// Lives in the coroutine of sendSync: when that goes before its request has ended, the channel
// is told.
class LinkChannel::Forsaken
{
public:
    Forsaken(LinkChannel* channel, RequestPtr request)
        : _channel(channel), _request(std::move(request))
    {}
    ~Forsaken()
    {
        if (_request->end == End::Open && _channel)
            _channel->forsake(_request);
    }
    Forsaken(const Forsaken&) = delete;
    Forsaken& operator=(const Forsaken&) = delete;

private:
    QPointer<LinkChannel> _channel;
    RequestPtr _request;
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
    request->frame = std::move(inner);
    request->deadline.setSingleShot(true);
    const std::weak_ptr<Request> weak = request;
    connect(&request->deadline, &QTimer::timeout, this, [this, weak] {
        if (const RequestPtr timed = weak.lock())
            timedOut(timed);
    });
    std::deque<RequestPtr>& line = _lines[request->kind];
    line.push_back(request);
    if (line.size() == 1)
        sendNext(request->kind);

    const Forsaken forsaken(this, request);
    co_await EndOf(*request);
    switch (request->end) {
    case End::Answered:
        co_return request->reply;
    case End::NotSent:
        co_return Json::array({"fail"});
    case End::TimedOut:
        throw ReplyTimeoutError(request->text.toStdString());
    case End::Lost:
    case End::Open:
        break;
    }
    throw LinkLostError(request->text.toStdString());
}

void LinkChannel::sendNext(const ReplyKind& kind)
{
    for (;;) {
        const auto it = _lines.find(kind);
        if (it == _lines.end() || it->second.front()->sent)
            return;
        const RequestPtr request = it->second.front();
        const std::shared_ptr<KestilWs> link = _active;
        // Out before it goes: a link may hand its reply over while it sends.
        request->sent = ++_sends;
        request->link = link;
        request->deadline.start(kestilConfig().replyTimeout);
        if (_open && link && link->send(std::exchange(request->frame, Json())))
            return;
        takeOut(request);
        finish(request, End::NotSent);
    }
}

void LinkChannel::sendNextLater(const ReplyKind& kind)
{
    QMetaObject::invokeMethod(
        this, [this, kind] { sendNext(kind); }, Qt::QueuedConnection);
}

void LinkChannel::takeOut(const RequestPtr& request)
{
    const auto it = _lines.find(request->kind);
    if (it == _lines.end())
        return;
    std::erase(it->second, request);
    if (it->second.empty())
        _lines.erase(it);
}

void LinkChannel::timedOut(const RequestPtr& request)
{
    if (request->end != End::Open)
        return;
    takeOut(request);
    const std::shared_ptr<KestilWs> link = request->link;
    KLOG_LINK() << "ERR: " + request->text;
    finish(request, End::TimedOut);
    // Only the link that carried the request is closed: a later, healthy link stays up. The
    // requests waiting behind it end with that link's login state.
    if (_active == link)
        link->quickClose();
    else
        sendNextLater(request->kind);
}

void LinkChannel::forsake(const RequestPtr& request)
{
    if (request->sent)
        return;
    takeOut(request);
    request->end = End::NotSent;
    sendNextLater(request->kind);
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
    // A controller may answer requests of one command word out of order: the sub-command word
    // tells them apart, and of one kind only one is out.
    const Json sub = subCommandOf(body);
    RequestPtr taker;
    const auto own = _lines.find({command, sub.is_string() ? sub.get<std::string>() : ""});
    if (own != _lines.end() && own->second.front()->sent) {
        taker = own->second.front();
    } else {
        for (auto it = _lines.lower_bound({command, ""});
             it != _lines.end() && it->first.first == command; ++it) {
            const RequestPtr& out = it->second.front();
            if (out->sent && (!taker || out->sent < taker->sent))
                taker = out;
        }
    }
    if (!taker)
        return false;
    takeOut(taker);
    finish(taker, End::Answered, body);
    sendNextLater(taker->kind);
    return true;
}

void LinkChannel::abandonPendingReplies()
{
    for (auto& [kind, line] : std::exchange(_lines, {}))
        for (const RequestPtr& request : line)
            finish(request, End::Lost);
}

QStringList LinkChannel::waitingRequests() const
{
    QStringList out;
    QStringList waiting;
    for (const auto& [kind, line] : _lines) {
        const QString name = QString::fromStdString(
            kind.second.empty() ? kind.first : kind.first + "/" + kind.second);
        for (const RequestPtr& request : line)
            (request->sent ? out : waiting) << name;
    }
    return out + waiting;
}

} // namespace kestil
