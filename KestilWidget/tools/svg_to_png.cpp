// Build tool: renders an SVG drawing to a PNG of the given width (height by its proportions).
// usage: svg_to_png IN.svg OUT.png WIDTH
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: svg_to_png IN.svg OUT.png WIDTH\n");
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
    QImage image(width, qRound(width * natural.height() / natural.width()),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    return image.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
