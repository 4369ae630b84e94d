#pragma once
// The gestures both chart views read: a press reports its point at once, a press held for the
// platform's press-and-hold time reports the pointer again, and while it is held every move
// reports the pointer. A move beyond the drag distance before that is no long press. A held
// press keeps the mouse, so a page that scrolls does not take the drag over.

#include <QObject>
#include <QPointF>
#include <QTimer>
#include <functional>

class QQuickItem;

namespace kestil {

class ChartPress : public QObject
{
public:
    ChartPress(QQuickItem* item, std::function<void(QPointF)> touch);

    void press(QPointF at);
    void move(QPointF at);
    void release();

private:
    QQuickItem* _item;
    std::function<void(QPointF)> _touch;
    QTimer _hold;
    QPointF _pressAt;
    QPointF _pointerAt;
    bool _held = false;
};

} // namespace kestil
