#include "KestilLib/frame_stream.h"

#include <QElapsedTimer>
#include <QPointer>

namespace kestil {

FrameStream::FrameStream(Listener listener, QObject* parent)
    : QObject(parent), _listener(std::move(listener))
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
        // One socket read can bring tens of thousands of pushes: past a slice the rest waits
        // behind input, timers and frames, so a tap never queues behind the whole backlog.
        if (slice.nsecsElapsed() >= kSliceNs) {
            _scheduled = true;
            QMetaObject::invokeMethod(this, &FrameStream::drain, Qt::QueuedConnection);
            return;
        }
        Json frame = std::move(_queue.front());
        _queue.pop_front();
        _listener(frame);
    }
}

} // namespace kestil
