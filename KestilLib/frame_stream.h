#pragma once

#include "KestilLib/kestil_json.h"

#include <QObject>
#include <cstddef>
#include <deque>
#include <functional>

namespace kestil {

// The stream into which the links of one connection attempt push what they receive and the
// pseudo-frames they make. Frames reach the listener one at a time, in push order, from the
// event loop and never from inside a push, so a handler may close links or replace the state
// without pulling the ground from under the socket callback that pushed.
class FrameStream : public QObject
{
    Q_OBJECT
public:
    using Listener = std::function<void(const Json&)>;

    // backlog: past this many waiting frames the stream handles them before the event loop
    // reads more (see drain()).
    explicit FrameStream(Listener listener, QObject* parent = nullptr,
                         std::size_t backlog = kBacklogFrames);

    // False once the stream is closed.
    bool push(Json frame);
    // Drops frames not yet handled and refuses further pushes.
    void close();
    bool isClosed() const { return _closed; }

private:
    // Longest run of frames handled in one event, well under a frame.
    static constexpr qint64 kSliceNs = 4'000'000;
    // A few megabytes of parsed pushes: about what one socket read can bring.
    static constexpr std::size_t kBacklogFrames = 5000;

    void drain();

    Listener _listener;
    std::size_t _backlog;
    std::deque<Json> _queue;
    bool _closed = false;
    bool _scheduled = false;
    bool _overran = false; // the queue passed the backlog mark since it was last empty
};

} // namespace kestil
