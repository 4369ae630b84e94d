#include "KestilWidget/system/qr_code_image.h"

#include <QPainter>
#include <qrencode.h>

namespace kestil {

QrCodeImage::QrCodeImage(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setImplicitSize(200, 200);
}

void QrCodeImage::setText(const QString& text)
{
    if (text == _text)
        return;
    _text = text;
    _size = 0;
    _dark.clear();
    const QByteArray data = text.toUtf8();
    if (!data.isEmpty()) {
        QRcode* code = QRcode_encodeData(int(data.size()),
                                         reinterpret_cast<const unsigned char*>(data.constData()),
                                         0, QR_ECLEVEL_L);
        if (code) {
            _size = code->width;
            _dark.resize(_size * _size);
            for (int i = 0; i < _size * _size; ++i)
                _dark[i] = code->data[i] & 1;
            QRcode_free(code);
        }
    }
    Q_EMIT textChanged();
    update();
}

void QrCodeImage::setQuietMargin(qreal margin)
{
    if (qFuzzyCompare(margin, _margin))
        return;
    _margin = margin;
    Q_EMIT textChanged();
    update();
}

void QrCodeImage::paint(QPainter* painter)
{
    if (_size <= 0)
        return;
    const qreal side = qMin(width(), height()) - 2 * _margin;
    if (side <= 0)
        return;
    const qreal module = side / _size;
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::black);
    painter->setRenderHint(QPainter::Antialiasing, false);
    for (int y = 0; y < _size; ++y)
        for (int x = 0; x < _size; ++x)
            if (_dark[y * _size + x])
                // Edges on the next module's start leave no gaps between modules.
                painter->drawRect(
                    QRectF(QPointF(_margin + x * module, _margin + y * module),
                           QPointF(_margin + (x + 1) * module, _margin + (y + 1) * module)));
}

} // namespace kestil
