#include "KestilWidget/charts/chart_press.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace kestil {

ChartPress::ChartPress(std::function<void(QPointF)> touch, QObject* parent)
    : QObject(parent), _touch(std::move(touch))
{
    _hold.setSingleShot(true);
    _hold.setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    connect(&_hold, &QTimer::timeout, this, [this] {
        // Long press start.
        _held = true;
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
}

} // namespace kestil
