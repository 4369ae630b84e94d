// Build tool: renders an SVG drawing to a PNG of the given width (height by its proportions).
// With a HEIGHT too, the drawing keeps its proportions, centred in a WIDTH x HEIGHT image.
// usage: svg_to_png IN.svg OUT.png WIDTH [HEIGHT]
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: svg_to_png IN.svg OUT.png WIDTH [HEIGHT]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    const int width = QByteArray(argv[3]).toInt();
    if (!renderer.isValid() || width <= 0) {
        std::fprintf(stderr, "svg_to_png: cannot render %s\n", argv[1]);
        return 1;
    }
    const QSizeF natural = renderer.viewBoxF().size();
    const int height = argc == 5 ? QByteArray(argv[4]).toInt()
                                 : qRound(width * natural.height() / natural.width());
    if (height <= 0) {
        std::fprintf(stderr, "svg_to_png: bad height %s\n", argv[4]);
        return 1;
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF drawn = natural.scaled(QSizeF(width, height), Qt::KeepAspectRatio);
    renderer.render(
        &painter,
        QRectF(QPointF((width - drawn.width()) / 2, (height - drawn.height()) / 2), drawn));
    painter.end();
    return image.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
