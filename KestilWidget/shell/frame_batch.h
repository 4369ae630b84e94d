#pragma once
// What live pushes change on screen, taken together once per frame. The controller may push a
// thousand changes a second while the window draws sixty frames: a view that follows pushes marks
// its batch at each one and does its work in the batch's flush, which runs once, just before the
// window's next frame is laid out and drawn, so whatever the last push of a frame left is what
// that frame shows. With no window drawing (hidden, or none at all) a flush still comes within a
// few frames' time.

#include <QObject>
#include <QPointer>
#include <functional>

namespace kestil {

class FrameBatch : public QObject
{
    Q_OBJECT
public:
    explicit FrameBatch(std::function<void()> flush, QObject* parent = nullptr);
    ~FrameBatch() override;

    // Something changed: one flush before the next frame, however many marks come first.
    void mark();
    // The pending flush now (nothing when none is pending).
    void flushNow();

    // Every pending batch flushed now, those they mark in turn included (tests, and the frame).
    static void flushAll();

private:
    std::function<void()> _flush;
    bool _pending = false;
};

} // namespace kestil
