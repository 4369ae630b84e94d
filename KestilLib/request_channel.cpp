#include "KestilLib/request_channel.h"

#include "KestilLib/frame_text.h"
#include "KestilLib/json_signal.h"
#include "KestilLib/kestil_config.h"
#include "KestilLib/kestil_log.h"
#include "KestilLib/kestil_websocket.h"

#include <QPointer>
#include <algorithm>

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

LinkChannel::~LinkChannel()
{
    abandonPendingReplies();
}

QCoro::Task<Json> LinkChannel::sendSync(Json inner)
{
    if (!_open || !_active || !inner.is_array() || inner.empty() || !inner[0].is_string())
        co_return Json::array({"fail"});

    const std::string command = inner[0].get<std::string>();
    const QString requestText = redactedFrameText(inner);
    auto stream = std::make_shared<JsonSignal>();
    // Taken before sending: the local link puts its cipher text in place of the payload.
    _returnStreams[command].push_back({stream, subCommandOf(inner)});
    const std::shared_ptr<KestilWs> link = _active;
    if (!link->send(std::move(inner))) {
        withdrawReturnStream(command, stream);
        co_return Json::array({"fail"});
    }

    QPointer<LinkChannel> self(this);
    const auto reply =
        co_await qCoro(stream.get(), &JsonSignal::fired, kestilConfig().replyTimeout);
    // A reply is always a list: null is the end of the login state the request was sent in.
    if (reply && !reply->is_null())
        co_return *reply;

    const QString word = QString::fromStdString(command);
    if (reply) {
        KLOG_LINK() << "Link lost under " + requestText;
        if (self)
            Q_EMIT self->unanswered(word);
        throw LinkLostError(requestText.toStdString());
    }
    if (self) {
        self->withdrawReturnStream(command, stream);
        // Only the link that carried the request is closed: a later, healthy link stays up.
        if (self->_active == link)
            link->quickClose();
    }
    KLOG_LINK() << "ERR: " + requestText;
    if (self)
        Q_EMIT self->unanswered(word);
    throw ReplyTimeoutError(requestText.toStdString());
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
    auto it = _returnStreams.find(command);
    if (it == _returnStreams.end() || it->second.empty())
        return false;
    std::deque<Waiting>& waiting = it->second;
    // A controller may answer two requests of one command word out of order: the sub-command
    // tells them apart.
    auto taker = waiting.begin();
    if (const Json sub = subCommandOf(body); !sub.is_null()) {
        const auto own = std::find_if(waiting.begin(), waiting.end(),
                                      [&](const Waiting& w) { return w.subCommand == sub; });
        if (own != waiting.end())
            taker = own;
    }
    ReplyStream stream = std::move(taker->stream);
    waiting.erase(taker);
    stream->fireLater(body);
    return true;
}

void LinkChannel::withdrawReturnStream(const std::string& command, const ReplyStream& stream)
{
    auto it = _returnStreams.find(command);
    if (it != _returnStreams.end())
        std::erase_if(it->second, [&](const Waiting& w) { return w.stream == stream; });
}

void LinkChannel::abandonPendingReplies()
{
    for (auto& [command, streams] : _returnStreams)
        for (const Waiting& waiting : streams)
            waiting.stream->fireLater(Json());
    _returnStreams.clear();
}

} // namespace kestil
