#pragma once
// Draws the app's SVG assets for `Image` items: "image://kestil/assets/icons/cross.svg" keeps the
// drawing's colours, "...?color=aarrggbb" paints every drawn pixel in that colour (source-in).

#include <QImage>
#include <QQuickImageProvider>
#include <QSize>

namespace kestil {

class IconImageProvider : public QQuickImageProvider
{
public:
    IconImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // The drawing of an asset of the app's resources ("assets/..." only), scaled to fit the
    // requested size with its proportions kept (a missing side follows them); null when there
    // is no such drawing.
    static QImage render(const QString& asset, const QSize& requestedSize,
                         const QColor& tint = QColor());
};

} // namespace kestil
