#include "KestilLib/frame_stream.h"

#include "KestilLib/free_memory.h"

#include <QElapsedTimer>
#include <QPointer>

namespace kestil {

FrameStream::FrameStream(Listener listener, QObject* parent, std::size_t backlog)
    : QObject(parent), _listener(std::move(listener)), _backlog(backlog)
{}

bool FrameStream::push(Json frame)
{
    if (_closed)
        return false;
    _queue.push_back(std::move(frame));
    if (!_scheduled) {
        _scheduled = true;
        QMetaObject::invokeMethod(this, &FrameStream::drain, Qt::QueuedConnection);
    }
    return true;
}

void FrameStream::close()
{
    _closed = true;
    _queue.clear();
}

void FrameStream::drain()
{
    _scheduled = false;
    QPointer<FrameStream> self(this);
    QElapsedTimer slice;
    slice.start();
    while (self && !_closed && !_queue.empty()) {
        // One socket read can bring thousands of pushes: past a slice the rest waits behind
        // input, timers and frames, so a tap never queues behind the whole backlog. But each
        // turn of the event loop reads the socket again: when the controller sends faster than
        // the frames are handled, the queue would grow without end. Past the backlog mark the
        // stream stops yielding, so the rest stays in the socket and TCP holds the sender back.
        if (slice.nsecsElapsed() >= kSliceNs && _queue.size() < _backlog) {
            _scheduled = true;
            QMetaObject::invokeMethod(this, &FrameStream::drain, Qt::QueuedConnection);
            return;
        }
        _overran = _overran || _queue.size() >= _backlog;
        Json frame = std::move(_queue.front());
        _queue.pop_front();
        _listener(frame);
    }
    // A backlog's frames are gone: without this the process would keep its peak.
    if (self && _overran && _queue.empty()) {
        _overran = false;
        releaseFreedMemorySoon();
    }
}

} // namespace kestil
