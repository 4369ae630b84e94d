/*
 * Sorts the calls of one press into tap, long press or neither with a single-shot timer and two
 * flags. press() arms the timer, then its timeout, a move beyond the drag distance, release() or
 * cancel() settles the gesture. _tap says a tap is still possible and _held that the long press
 * has begun; they are never both true.
 */
#include "KestilWidget/charts/chart_press.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QStyleHints>

namespace kestil {

ChartPress::ChartPress(QQuickItem* item, std::function<void(QPointF)> touch,
                       std::function<void()> tapped)
    : _item(item), _touch(std::move(touch)), _tapped(std::move(tapped))
{
    _hold.setSingleShot(true);
    _hold.setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    connect(&_hold, &QTimer::timeout, this, [this] {
        // Long press start.
        _tap = false;
        _held = true;
        _item->setKeepMouseGrab(true);
        _touch(_pointerAt);
    });
}

void ChartPress::press(QPointF at)
{
    _pressAt = _pointerAt = at;
    _held = false;
    _tap = true;
    _hold.start();
}

void ChartPress::move(QPointF at)
{
    _pointerAt = at;
    if (_held) {
        // Long press move.
        _touch(at);
    } else if (_tap && (at - _pressAt).manhattanLength() >
                           QGuiApplication::styleHints()->startDragDistance()) {
        _hold.stop();
        _tap = false;
    }
}

void ChartPress::release()
{
    // Copied first because cancel() clears _tap; the callbacks then run with the timer stopped and
    // the mouse grab let go.
    const bool tap = _tap;
    cancel();
    if (!tap)
        return;
    if (_tapped)
        _tapped();
    _touch(_pressAt);
}

void ChartPress::cancel()
{
    _hold.stop();
    _tap = false;
    _held = false;
    _item->setKeepMouseGrab(false);
}

} // namespace kestil
