#include "KestilWidget/shell/kestil_shadow.h"

#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>

namespace kestil {

namespace {

// One box-blur pass over an 8-bit alpha image along rows (horizontal) or columns.
void boxBlur(QImage& image, int radius, bool horizontal)
{
    if (radius <= 0)
        return;
    const int w = image.width(), h = image.height();
    const int lines = horizontal ? h : w, length = horizontal ? w : h;
    std::vector<uchar> line(length);
    const int window = 2 * radius + 1;
    // The pixels through one pointer: scanLine() checks for a shared copy on every call.
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int l = 0; l < lines; ++l) {
        uchar* const first = horizontal ? bits + l * stride : bits + l;
        const qsizetype step = horizontal ? 1 : stride;
        for (int i = 0; i < length; ++i)
            line[i] = first[i * step];
        int sum = 0;
        for (int i = 0; i <= radius && i < length; ++i)
            sum += line[i];
        for (int i = 0; i < length; ++i) {
            first[i * step] = uchar(sum / window);
            if (i - radius >= 0)
                sum -= line[i - radius];
            if (i + radius + 1 < length)
                sum += line[i + radius + 1];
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
    // Only the coverage is blurred, one channel instead of four: the colour is the same
    // everywhere and is laid over it afterwards.
    QImage coverage(boxSize + QSize(2 * pad, 2 * pad), QImage::Format_Alpha8);
    coverage.fill(0);
    QPainter painter(&coverage);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF box(pad, pad, boxSize.width(), boxSize.height());
    box = box.adjusted(-_spread, -_spread, _spread, _spread).translated(_offsetX, _offsetY);
    QPainterPath path;
    const qreal r = qMin(_radius + qMax(0.0, _spread), qMin(box.width(), box.height()) / 2);
    path.addRoundedRect(box, r, r);
    painter.fillPath(path, Qt::black);
    painter.end();
    // Three box passes approximate a gaussian whose blur radius is `blur`.
    const int passRadius = qMax(0, int(std::lround(_blur / 2.0)));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(coverage, passRadius, true);
        boxBlur(coverage, passRadius, false);
    }
    std::array<QRgb, 256> shade{};
    const QRgb color = _color.rgba();
    for (int a = 0; a < 256; ++a)
        shade[a] = qPremultiply(
            qRgba(qRed(color), qGreen(color), qBlue(color), (qAlpha(color) * a + 127) / 255));
    QImage image(coverage.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* in = coverage.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            out[x] = shade[in[x]];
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
