#pragma once
// The QR symbol that the controller QR code page shows.

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace kestil {

// A QR symbol (level L, the smallest version, byte mode) in black squares on a transparent
// ground, with a quiet margin, scaled to the item.
class QrCodeImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(qreal quietMargin READ quietMargin WRITE setQuietMargin NOTIFY textChanged)
    // Modules per side, 0 when the text could not be encoded.
    Q_PROPERTY(int modules READ modules NOTIFY textChanged)

public:
    explicit QrCodeImage(QQuickItem* parent = nullptr);
    QString text() const { return _text; }
    void setText(const QString& text);
    qreal quietMargin() const { return _margin; }
    void setQuietMargin(qreal margin);
    int modules() const { return _size; }
    // Row-major dark modules of the last encoding.
    const QVector<bool>& matrix() const { return _dark; }
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void textChanged();

private:
    QString _text;
    qreal _margin = 20;
    int _size = 0;
    QVector<bool> _dark;
};

} // namespace kestil
