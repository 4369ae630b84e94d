#include "KestilLib/frame_stream.h"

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
    while (self && !_closed && !_queue.empty()) {
        Json frame = std::move(_queue.front());
        _queue.pop_front();
        _listener(frame);
    }
}

} // namespace kestil
