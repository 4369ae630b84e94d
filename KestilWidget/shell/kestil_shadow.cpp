#include "KestilWidget/shell/kestil_shadow.h"

#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <array>
#include <cmath>
#include <memory>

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

// The images and textures in use, shared by shape and size. Render threads (one per window
// under the threaded loop) reach them while their window's GUI thread waits, so a lock guards
// them.
QMutex& sharedLock()
{
    static QMutex lock;
    return lock;
}

// Images by their shape key; a bounded set of the last ones made, since a page shows few
// different shadow sizes.
QHash<QString, QImage>& sharedImages()
{
    static QHash<QString, QImage> images;
    return images;
}
constexpr qsizetype kKeptImages = 64;

// Textures by window and image, alive while a node holds them.
QHash<QPair<const QQuickWindow*, qint64>, std::weak_ptr<QSGTexture>>& sharedTextures()
{
    static QHash<QPair<const QQuickWindow*, qint64>, std::weak_ptr<QSGTexture>> textures;
    return textures;
}

// The node of one shadow: its image nodes (one, or nine for a cut image) and its share of the
// texture.
class ShadowNode : public QSGNode
{
public:
    std::vector<QSGImageNode*> pieces;
    qint64 imageKey = 0;
    std::shared_ptr<QSGTexture> texture;
};

// Where the pieces of an image go along one axis: source start and length, target start and
// length. Cut, the middle piece is the one line stretched; else the image is drawn as it is.
struct Span
{
    qreal from, length, to, toLength;
};
std::vector<Span> spans(bool cut, int corner, int imageLength, qreal full)
{
    if (!cut)
        return {Span{0, qreal(imageLength), 0, qreal(imageLength)}};
    const qreal c = corner;
    return {Span{0, c, 0, c}, Span{c, 1, c, full - 2 * c}, Span{c + 1, c, full - c, c}};
}

} // namespace

KestilShadow::KestilShadow(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    connect(this, &QQuickItem::widthChanged, this, &QQuickItem::update);
    connect(this, &QQuickItem::heightChanged, this, &QQuickItem::update);
}

qreal KestilShadow::padding() const
{
    return std::ceil(2 * _blur + qMax(0.0, _spread) + qMax(std::abs(_offsetX), std::abs(_offsetY)));
}

QSize KestilShadow::sliceCorner() const
{
    // How far a rounded corner and the blur (three box passes) reach into the box, and a line
    // to spare so that linear filtering of the stretched line meets only its equals.
    const int passRadius = qMax(0, int(std::lround(_blur / 2.0)));
    const qreal reach = _radius + 2 * std::abs(_spread) + 3 * passRadius + 2;
    const int pad = int(padding());
    return {pad + int(std::ceil(reach + std::abs(_offsetX))),
            pad + int(std::ceil(reach + std::abs(_offsetY)))};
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

QImage KestilShadow::sharedShadow(bool& across, bool& down) const
{
    const int pad = int(padding());
    QSize box(qMax(0, int(width()) - 2 * pad), qMax(0, int(height()) - 2 * pad));
    const QSize corner = sliceCorner();
    // The small box whose shadow is cut: one line between the corners.
    const QSize small(2 * (corner.width() - pad) + 1, 2 * (corner.height() - pad) + 1);
    across = box.width() >= small.width();
    down = box.height() >= small.height();
    if (across)
        box.setWidth(small.width());
    if (down)
        box.setHeight(small.height());
    const QString key = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                            .arg(box.width())
                            .arg(box.height())
                            .arg(_color.rgba())
                            .arg(_radius)
                            .arg(_offsetX)
                            .arg(_offsetY)
                            .arg(_blur)
                            .arg(_spread);
    QMutexLocker locker(&sharedLock());
    auto& images = sharedImages();
    const auto found = images.constFind(key);
    if (found != images.constEnd())
        return *found;
    if (images.size() >= kKeptImages)
        images.clear(); // those in use stay alive with their textures
    return images[key] = renderShadow(box);
}

QSGNode* KestilShadow::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    if (width() < 1 || height() < 1) {
        delete old;
        return nullptr;
    }
    auto* node = static_cast<ShadowNode*>(old);
    if (!node)
        node = new ShadowNode;
    bool across = false, down = false;
    const QImage image = sharedShadow(across, down);
    const QSize corner = sliceCorner();
    const std::vector<Span> columns = spans(across, corner.width(), image.width(), width());
    const std::vector<Span> rows = spans(down, corner.height(), image.height(), height());
    const size_t count = columns.size() * rows.size();
    while (node->pieces.size() > count) {
        delete node->pieces.back();
        node->pieces.pop_back();
    }
    while (node->pieces.size() < count) {
        QSGImageNode* piece = window()->createImageNode();
        piece->setOwnsTexture(false);
        piece->setFiltering(QSGTexture::Linear);
        if (node->texture)
            piece->setTexture(node->texture.get());
        node->appendChildNode(piece);
        node->pieces.push_back(piece);
    }
    if (!node->texture || node->imageKey != image.cacheKey()) {
        QMutexLocker locker(&sharedLock());
        auto& textures = sharedTextures();
        const QPair<const QQuickWindow*, qint64> key{window(), image.cacheKey()};
        std::shared_ptr<QSGTexture> texture = textures.value(key).lock();
        if (!texture) {
            texture.reset(window()->createTextureFromImage(image));
            textures.insert(key, texture);
            textures.removeIf([](const auto& entry) { return entry.value().expired(); });
        }
        for (QSGImageNode* piece : node->pieces)
            piece->setTexture(texture.get());
        node->texture = std::move(texture);
        node->imageKey = image.cacheKey();
    }
    for (size_t row = 0; row < rows.size(); ++row)
        for (size_t column = 0; column < columns.size(); ++column) {
            const Span& x = columns[column];
            const Span& y = rows[row];
            QSGImageNode* piece = node->pieces[row * columns.size() + column];
            piece->setSourceRect(QRectF(x.from, y.from, x.length, y.length));
            piece->setRect(QRectF(x.to, y.to, x.toLength, y.toLength));
        }
    return node;
}

} // namespace kestil
