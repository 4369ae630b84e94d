// kestil-qr-scan: the QR scanning page's web view as a program of its own, so the app starts
// without the web engine and its shared GL context. The app starts it when the page opens:
//
//   kestil-qr-scan --origin <scheme://host[:port]> --downloads <folder> [--picture]
//                  [--parent <window id> --place <x>,<y>,<w>,<h>]
//
// With a parent window it shows inside it at the given place. It reads lines from stdin:
// "geometry x y w h", "show", "hide"; end of input or "quit" stops the page and ends it. It
// writes lines to stdout: "shown" once the activation page has come, "saved <name>" for each
// ".qrc" file it saved in the Downloads folder.
#include "KestilWidget/qrscan/qr_scan_view.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QtQml/qqmlextensionplugin.h>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <cstdio>
#include <memory>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(KestilQrScanPlugin)

namespace {

void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

std::optional<QRect> parseGeometry(const QStringList& parts)
{
    if (parts.size() != 4)
        return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return QRect(values[0], values[1], values[2], values[3]);
}

// The app's commands, one a line on stdin.
class Commands : public QObject
{
public:
    Commands(QQuickWindow& window, kestil::QrScanView& view) : _window(window), _view(view)
    {
        connect(&_notifier, &QSocketNotifier::activated, this, &Commands::read);
    }

private:
    void read()
    {
        char chunk[512];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) {
            quit();
            return;
        }
        _buffer.append(chunk, got);
        qsizetype end;
        while ((end = _buffer.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(_buffer.left(end)).trimmed();
            _buffer.remove(0, end + 1);
            run(line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
        }
    }
    void run(const QStringList& words)
    {
        const QString command = words.value(0);
        if (command == QLatin1String("geometry")) {
            if (const auto rect = parseGeometry(words.mid(1)))
                _window.setGeometry(*rect);
        } else if (command == QLatin1String("show")) {
            _hidden = false;
            if (_view.shown())
                _window.show();
        } else if (command == QLatin1String("hide")) {
            _hidden = true;
            _window.hide();
        } else if (command == QLatin1String("quit")) {
            quit();
        }
    }
    void quit()
    {
        _notifier.setEnabled(false);
        _view.close();
        QCoreApplication::quit();
    }

public:
    bool hidden() const { return _hidden; }

private:
    QQuickWindow& _window;
    kestil::QrScanView& _view;
    QSocketNotifier _notifier{STDIN_FILENO, QSocketNotifier::Read};
    QByteArray _buffer;
    bool _hidden = false;
};

} // namespace

int main(int argc, char** argv)
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QtWebEngineQuick::initialize();
    QGuiApplication application(argc, argv);
    if (!qEnvironmentVariableIsSet("QT_MESSAGE_PATTERN"))
        qSetMessagePattern(QStringLiteral("%{message}"));

    QCommandLineParser parser;
    const QCommandLineOption origin(QStringLiteral("origin"), {}, QStringLiteral("origin"));
    const QCommandLineOption downloads(QStringLiteral("downloads"), {}, QStringLiteral("folder"));
    const QCommandLineOption picture(QStringLiteral("picture"));
    const QCommandLineOption parent(QStringLiteral("parent"), {}, QStringLiteral("window id"));
    const QCommandLineOption place(QStringLiteral("place"), {}, QStringLiteral("x,y,w,h"));
    parser.addOptions({origin, downloads, picture, parent, place});
    parser.process(application);

    QQmlEngine engine;
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Kestil/QrScan/QrScanView.qml")));
    std::unique_ptr<kestil::QrScanView> view(
        qobject_cast<kestil::QrScanView*>(component.createWithInitialProperties(
            {{QStringLiteral("origin"), parser.value(origin)},
             {QStringLiteral("downloadsFolder"), parser.value(downloads)},
             {QStringLiteral("pictureMode"), parser.isSet(picture)}})));
    if (!view) {
        std::fprintf(stderr, "kestil-qr-scan: %s\n", qPrintable(component.errorString()));
        return 1;
    }

    QQuickWindow window;
    window.setTitle(QStringLiteral("KestilHub"));
    window.setColor(QColor(0xF1, 0xF3, 0xF6));
    window.setFlag(Qt::FramelessWindowHint, parser.isSet(parent));
    if (parser.isSet(parent)) {
        bool ok = false;
        const WId id = parser.value(parent).toULongLong(&ok);
        if (QWindow* host = ok ? QWindow::fromWinId(id) : nullptr)
            window.setParent(host);
    }
    const auto rect = parseGeometry(parser.value(place).split(QLatin1Char(',')));
    window.setGeometry(rect.value_or(QRect(100, 100, 600, 400)));
    view->setParentItem(window.contentItem());
    const auto fill = [&window, &view] { view->setSize(window.size()); };
    QObject::connect(&window, &QWindow::widthChanged, fill);
    QObject::connect(&window, &QWindow::heightChanged, fill);
    fill();

    Commands commands(window, *view);
    // The window shows once the page has come, so an empty one never covers the app's spinner.
    QObject::connect(view.get(), &kestil::QrScanView::shownChanged, [&] {
        say(QStringLiteral("shown"));
        if (!commands.hidden())
            window.show();
    });
    QObject::connect(view.get(), &kestil::QrScanView::saved,
                     [](const QString& name) { say(QStringLiteral("saved ") + name); });
    const int code = application.exec();
    view->close();
    view.reset();
    return code;
}
