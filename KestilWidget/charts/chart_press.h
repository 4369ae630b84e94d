#pragma once
// The gestures both chart views read. A press released before the platform's press-and-hold
// time is a tap: `tapped` runs, then the press's point is reported. A press held that long is a
// long press: the pointer is reported, and while it is held every move reports the pointer; a
// long press is no tap, so it leaves the tapped chart as it was. A move beyond the drag distance
// before that is neither (the page scrolls). A held press keeps the mouse, so a page that
// scrolls does not take the drag over.

#include <QObject>
#include <QPointF>
#include <QTimer>
#include <functional>

class QQuickItem;

namespace kestil {

class ChartPress : public QObject
{
public:
    ChartPress(QQuickItem* item, std::function<void(QPointF)> touch,
               std::function<void()> tapped = {});

    void press(QPointF at);
    void move(QPointF at);
    void release();
    // The press was taken away (a page that scrolls): no tap, no long press.
    void cancel();

private:
    QQuickItem* _item;
    std::function<void(QPointF)> _touch;
    std::function<void()> _tapped;
    QTimer _hold;
    QPointF _pressAt;
    QPointF _pointerAt;
    bool _tap = false;
    bool _held = false;
};

} // namespace kestil
