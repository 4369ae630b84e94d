#pragma once
// The two gradient layers that make a circle look pressed into the surface: a dark rim shifted
// to the lower right (a shadow at the upper left) and a white crescent at the lower right.

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace kestil {

class IndentCircleShape : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit IndentCircleShape(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
    // Both layers for a circle of `diameter` at (0, 0) (also for tests).
    static void paintLayers(QPainter* painter, qreal diameter);
};

} // namespace kestil
