// The baseline of the start-up and memory benchmarks: an empty Qt Quick Material window of the
// size KestilHub opens, made the way KestilHub makes its own (a C++ window, a QML root item).
// Prints "KESTIL_FIRST_PAGE <monotonic ns>" when its first frame is swapped and quits, unless
// --stay is given. Built a second time with Qt WebEngine set up before the application, to show
// what that set-up costs the toolkit itself. --load LIBRARY loads (but never calls) a library
// first: with KestilHub's app library it shows what loading the app's code and the libraries it
// needs costs before anything of the app runs (loaded as the runner loads it, lazily bound).
// --image PNG draws, instead of nothing, what any real first page draws: a line of text, a box
// with round corners and that image, so the scene graph needs their shaders too.
// --page LOGO FONT ICON draws a page as a plain Qt Quick app would make it: a gradient
// background, the logo (a PNG), a round box with the toolkit's shadow (drawn where the scene
// graph has shaders, not by the software renderer) holding an icon (an SVG) and a line of text
// in the font (a TTF file, registered first), and a round button.
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#ifdef KESTIL_EMPTY_WITH_WEBENGINE
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#endif

int main(int argc, char** argv)
{
    bool stay = false;
    QByteArray image;
    QByteArray pageLogo, pageFont, pageIcon;
    for (int i = 1; i < argc; ++i) {
        stay = stay || std::strcmp(argv[i], "--stay") == 0;
        if (std::strcmp(argv[i], "--image") == 0 && i + 1 < argc)
            image = argv[++i];
        if (std::strcmp(argv[i], "--page") == 0 && i + 3 < argc) {
            pageLogo = argv[++i];
            pageFont = argv[++i];
            pageIcon = argv[++i];
        }
        if (std::strcmp(argv[i], "--load") == 0 && i + 1 < argc &&
            !dlopen(argv[++i], RTLD_LAZY | RTLD_LOCAL)) {
            std::fprintf(stderr, "%s\n", dlerror());
            return 1;
        }
    }
    QQuickStyle::setStyle(QStringLiteral("Material"));
#ifdef KESTIL_EMPTY_WITH_WEBENGINE
    QtWebEngineQuick::initialize();
#endif
    QGuiApplication app(argc, argv);
    QQuickWindow window;
    window.setGeometry(10, 10, 1280, 720);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    QByteArray content;
    if (!pageFont.isEmpty() &&
        QFontDatabase::addApplicationFont(QString::fromLocal8Bit(pageFont)) < 0) {
        std::fprintf(stderr, "cannot register %s\n", pageFont.constData());
        return 1;
    }
    if (!pageLogo.isEmpty())
        content =
            "padding: 0; font.family: 'Poppins'\n"
            "Rectangle { anchors.fill: parent\n"
            "  gradient: Gradient {\n"
            "    GradientStop { position: 0.0; color: '#33b5e5' }\n"
            "    GradientStop { position: 0.5; color: '#f5f7fa' } } }\n"
            "Image { x: 20; y: 20; width: 140; fillMode: Image.PreserveAspectFit\n"
            "  smooth: true; mipmap: true; source: 'file://" +
            pageLogo +
            "' }\n"
            "Column { anchors.centerIn: parent; spacing: 24\n"
            "  Item { width: 360; height: 72\n"
            "    Pane { anchors.fill: parent; Material.elevation: 6 }\n"
            "    Rectangle { anchors.fill: parent; radius: 8; color: 'white'\n"
            "      Row { anchors.centerIn: parent; spacing: 16\n"
            "        Image { sourceSize.width: 32; sourceSize.height: 32; source: 'file://" +
            pageIcon +
            "' }\n"
            "        Text { text: 'Choose your language'; font.family: 'Poppins'\n"
            "          font.pixelSize: 20 } } } }\n"
            "  Button { anchors.horizontalCenter: parent.horizontalCenter; width: 240\n"
            "    text: 'Next'; font.family: 'Poppins'\n"
            "    background: Rectangle { implicitHeight: 48; radius: 24; color: '#26c4ef' } } }\n";
    else if (!image.isEmpty())
        content = "Column { anchors.centerIn: parent; spacing: 16\n"
                  "  Image { source: 'file://" +
                  image +
                  "' }\n"
                  "  Rectangle { width: 240; height: 48; radius: 24; color: '#33b5e5' }\n"
                  "  Text { text: 'Choose your language'; font.pixelSize: 20 } }\n";
    component.setData("import QtQuick\nimport QtQuick.Controls.Material\n"
                      "Pane { anchors.fill: parent; Material.theme: Material.Light\n" +
                          content + "}\n",
                      QUrl());
    auto* root = qobject_cast<QQuickItem*>(component.create());
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    root->setParentItem(window.contentItem());
    std::atomic_bool done = false;
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [&done, stay] {
            if (done.exchange(true))
                return;
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("KESTIL_FIRST_PAGE %lld\n",
                        static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            if (!stay)
                QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    window.show();
    const int code = app.exec();
    delete root;
    return code;
}
