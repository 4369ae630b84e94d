#pragma once
// The gestures both chart views read: a press reports its point at once, a press held for the
// platform's press-and-hold time reports the pointer again, and while it is held every move
// reports the pointer. A move beyond the drag distance before that is no long press.

#include <QObject>
#include <QPointF>
#include <QTimer>
#include <functional>

namespace kestil {

class ChartPress : public QObject
{
public:
    explicit ChartPress(std::function<void(QPointF)> touch, QObject* parent = nullptr);

    void press(QPointF at);
    void move(QPointF at);
    void release();

private:
    std::function<void(QPointF)> _touch;
    QTimer _hold;
    QPointF _pressAt;
    QPointF _pointerAt;
    bool _held = false;
};

} // namespace kestil
