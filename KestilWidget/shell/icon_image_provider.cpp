/*
 * Turns an image id into a raster in two steps: requestImage splits the id at its first question
 * mark into an asset path and an optional colour, then render loads the path from the built-in
 * resources, sizes, draws and tints it. A refused or unreadable asset yields a null image, which
 * requestImage passes on with its empty size. Nothing is kept between requests.
 */
#include "KestilWidget/shell/icon_image_provider.h"

#include "KestilLib/kestil_log.h"

#include <QLoggingCategory>
#include <QPainter>
#include <QSvgRenderer>
#include <QUrlQuery>

namespace kestil {

QImage IconImageProvider::render(const QString& asset, const QSize& requestedSize,
                                 const QColor& tint)
{
    // Only the app's own assets: the id never reaches the file system.
    if (!asset.startsWith(QLatin1String("assets/")) || asset.contains(QLatin1String(".."))) {
        qCWarning(lcUi).noquote() << "ERR: not an app asset:" << asset;
        return {};
    }
    QSvgRenderer renderer(QStringLiteral(":/") + asset);
    if (!renderer.isValid()) {
        qCWarning(lcUi).noquote() << "ERR: no drawing for" << asset;
        return {};
    }
    const QSizeF natural = renderer.viewBoxF().size().isEmpty() ? QSizeF(renderer.defaultSize())
                                                                : renderer.viewBoxF().size();
    QSizeF target = natural;
    // A side of zero or less counts as not given: a 24 x 12 drawing asked for at width 48 alone
    // becomes 48 x 24.
    const int w = requestedSize.width(), h = requestedSize.height();
    if (w > 0 && h > 0)
        target = natural.scaled(QSizeF(w, h), Qt::KeepAspectRatio);
    else if (w > 0)
        target = QSizeF(w, w * natural.height() / natural.width());
    else if (h > 0)
        target = QSizeF(h * natural.width() / natural.height(), h);
    // At least one pixel each way, so a very flat drawing does not round to an empty image.
    const QSize pixels(qMax(1, qRound(target.width())), qMax(1, qRound(target.height())));

    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    if (tint.isValid()) {
        // Source-in keeps the alpha already drawn, so smoothed edges stay smooth in the new
        // colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), tint);
    }
    painter.end();
    return image;
}

QImage IconImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const qsizetype query = id.indexOf(u'?');
    const QString asset = query < 0 ? id : id.left(query);
    QColor tint;
    if (query >= 0) {
        const QUrlQuery params(id.mid(query + 1));
        bool ok = false;
        const uint rgba = params.queryItemValue(QStringLiteral("color")).toUInt(&ok, 16);
        // Without a readable hexadecimal value the tint stays invalid and render leaves the
        // drawing's colours.
        if (ok)
            tint = QColor::fromRgba(rgba);
    }
    QImage image = render(asset, requestedSize, tint);
    if (size)
        *size = image.size();
    return image;
}

} // namespace kestil
