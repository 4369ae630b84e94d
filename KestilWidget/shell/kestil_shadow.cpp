#include "KestilWidget/shell/kestil_shadow.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace kestil {

namespace {

// One box-blur pass over premultiplied ARGB along rows (horizontal) or columns.
void boxBlur(QImage& image, int radius, bool horizontal)
{
    if (radius <= 0)
        return;
    const int w = image.width(), h = image.height();
    const int lines = horizontal ? h : w, length = horizontal ? w : h;
    std::vector<QRgb> line(length);
    const int window = 2 * radius + 1;
    // The pixels through one pointer: scanLine() checks for a shared copy on every call.
    auto* const bits = reinterpret_cast<QRgb*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    for (int l = 0; l < lines; ++l) {
        QRgb* const first = horizontal ? bits + l * stride : bits + l;
        const qsizetype step = horizontal ? 1 : stride;
        auto pixel = [&](int i) -> QRgb& { return first[i * step]; };
        for (int i = 0; i < length; ++i)
            line[i] = pixel(i);
        int sum[4] = {0, 0, 0, 0};
        auto add = [&](int i, int sign) {
            if (i < 0 || i >= length)
                return;
            const QRgb p = line[i];
            sum[0] += sign * qAlpha(p);
            sum[1] += sign * qRed(p);
            sum[2] += sign * qGreen(p);
            sum[3] += sign * qBlue(p);
        };
        for (int i = -radius; i <= radius; ++i)
            add(i, 1);
        for (int i = 0; i < length; ++i) {
            pixel(i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            add(i - radius, -1);
            add(i + radius + 1, 1);
        }
    }
}

} // namespace

KestilShadow::KestilShadow(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    connect(this, &QQuickItem::widthChanged, this, [this] { _cache = QImage(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { _cache = QImage(); });
}

qreal KestilShadow::padding() const
{
    return std::ceil(2 * _blur + qMax(0.0, _spread) + qMax(std::abs(_offsetX), std::abs(_offsetY)));
}

QImage KestilShadow::renderShadow(const QSize& boxSize) const
{
    const int pad = int(padding());
    QImage image(boxSize + QSize(2 * pad, 2 * pad), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF box(pad, pad, boxSize.width(), boxSize.height());
    box = box.adjusted(-_spread, -_spread, _spread, _spread).translated(_offsetX, _offsetY);
    QPainterPath path;
    const qreal r = qMin(_radius + qMax(0.0, _spread), qMin(box.width(), box.height()) / 2);
    path.addRoundedRect(box, r, r);
    painter.fillPath(path, _color);
    painter.end();
    // Three box passes approximate a gaussian whose blur radius is `blur`.
    const int passRadius = qMax(0, int(std::lround(_blur / 2.0)));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(image, passRadius, true);
        boxBlur(image, passRadius, false);
    }
    return image;
}

void KestilShadow::paint(QPainter* painter)
{
    const int pad = int(padding());
    const QSize box(qMax(0, int(width()) - 2 * pad), qMax(0, int(height()) - 2 * pad));
    if (_cache.isNull() || _cache.size() != box + QSize(2 * pad, 2 * pad))
        _cache = renderShadow(box);
    painter->drawImage(QPointF(0, 0), _cache);
}

} // namespace kestil
