#include "KestilWidget/charts/chart_press.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QStyleHints>

namespace kestil {

ChartPress::ChartPress(QQuickItem* item, std::function<void(QPointF)> touch)
    : _item(item), _touch(std::move(touch))
{
    _hold.setSingleShot(true);
    _hold.setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    connect(&_hold, &QTimer::timeout, this, [this] {
        // Long press start.
        _held = true;
        _item->setKeepMouseGrab(true);
        _touch(_pointerAt);
    });
}

void ChartPress::press(QPointF at)
{
    _pressAt = _pointerAt = at;
    _held = false;
    _touch(at);
    _hold.start();
}

void ChartPress::move(QPointF at)
{
    _pointerAt = at;
    if (_held) {
        // Long press move.
        _touch(at);
    } else if (_hold.isActive() && (at - _pressAt).manhattanLength() >
                                       QGuiApplication::styleHints()->startDragDistance()) {
        _hold.stop();
    }
}

void ChartPress::release()
{
    _hold.stop();
    _held = false;
    _item->setKeepMouseGrab(false);
}

} // namespace kestil
