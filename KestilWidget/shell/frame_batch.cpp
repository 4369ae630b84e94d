#include "KestilWidget/shell/frame_batch.h"

#include <QGuiApplication>
#include <QHash>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <vector>

namespace kestil {

namespace {

// A window's frame starts with the polish of its items, before layout and drawing: this item's
// polish flushes the batches, and asking for it asks the window for a frame.
class FrameHook : public QQuickItem
{
public:
    explicit FrameHook(QQuickItem* parent) : QQuickItem(parent) { setVisible(false); }

protected:
    void updatePolish() override { FrameBatch::flushAll(); }
};

// Without a frame (no window shown, or one that does not draw) the batches wait at most this long.
constexpr int kFallbackMs = 50;
// Flushes that mark other batches are followed within the same frame, this many rounds deep.
constexpr int kRounds = 8;

class FrameClock : public QObject
{
public:
    explicit FrameClock(QObject* parent) : QObject(parent)
    {
        _fallback.setSingleShot(true);
        _fallback.setInterval(kFallbackMs);
        connect(&_fallback, &QTimer::timeout, this, &FrameBatch::flushAll);
    }

    static FrameClock& instance()
    {
        static QPointer<FrameClock> clock;
        if (!clock)
            clock = new FrameClock(QCoreApplication::instance());
        return *clock;
    }

    void add(FrameBatch* batch)
    {
        const bool first = _pending.empty();
        _pending.emplace_back(batch);
        if (first)
            requestFrame();
    }

    void flushAll()
    {
        for (int round = 0; round < kRounds && !_pending.empty(); ++round) {
            const std::vector<QPointer<FrameBatch>> batches = std::move(_pending);
            _pending.clear();
            for (const QPointer<FrameBatch>& batch : batches)
                if (batch)
                    batch->flushNow();
        }
        if (_pending.empty())
            _fallback.stop();
        else
            requestFrame();
    }

private:
    void requestFrame()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            for (QWindow* window : QGuiApplication::topLevelWindows()) {
                auto* quick = qobject_cast<QQuickWindow*>(window);
                if (!quick || !quick->isExposed())
                    continue;
                QPointer<FrameHook>& hook = _hooks[quick];
                if (!hook)
                    hook = new FrameHook(quick->contentItem());
                hook->polish();
            }
        _fallback.start();
    }

    std::vector<QPointer<FrameBatch>> _pending;
    QHash<QQuickWindow*, QPointer<FrameHook>> _hooks;
    QTimer _fallback;
};

} // namespace

FrameBatch::FrameBatch(std::function<void()> flush, QObject* parent)
    : QObject(parent), _flush(std::move(flush))
{}

FrameBatch::~FrameBatch() = default;

void FrameBatch::mark()
{
    if (_pending)
        return;
    _pending = true;
    FrameClock::instance().add(this);
}

void FrameBatch::flushNow()
{
    if (!_pending)
        return;
    _pending = false;
    _flush();
}

void FrameBatch::flushAll()
{
    FrameClock::instance().flushAll();
}

} // namespace kestil
