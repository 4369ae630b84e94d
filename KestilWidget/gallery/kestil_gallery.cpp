// kestil-gallery: a developer window with every common control, each bound to a provider.
//   kestil-gallery [--tab basic|selectors|operation|charts] [--section NAME] [--lang CODE]
//   [--size WxH] [--screenshot FILE]
// With --screenshot it grabs the window once it has drawn, saves the picture and quits.
#include "KestilLib/global_access.h"
#include "KestilLib/secure_store.h"
#include "KestilWidget/shell/app_fonts.h"
#include "KestilWidget/shell/shell_setup.h"
#include "kestil_qml_plugins.h"

#include <QCommandLineParser>
#include <QCoroTask>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

// Pulls in the statically linked QML plugin, which nothing else here refers to; the macro has to
// stand at file scope.
Q_IMPORT_QML_PLUGIN(KestilGalleryPlugin)

int main(int argc, char* argv[])
{
    // The style has to be chosen before any QML that imports Qt Quick Controls is loaded.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kestil-gallery"));
    // Default number and date formatting follows US English whatever the machine's locale is.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption tabOption(QStringLiteral("tab"),
                                       QStringLiteral("basic, selectors, operation or charts"),
                                       QStringLiteral("tab"), QStringLiteral("basic"));
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("window size WxH"),
                                        QStringLiteral("size"), QStringLiteral("1600x1000"));
    const QCommandLineOption shotOption(QStringLiteral("screenshot"),
                                        QStringLiteral("save the window as FILE and quit"),
                                        QStringLiteral("file"));
    const QCommandLineOption langOption(QStringLiteral("lang"),
                                        QStringLiteral("the words and selectors of language CODE"),
                                        QStringLiteral("code"), QStringLiteral("EN"));
    const QCommandLineOption sectionOption(QStringLiteral("section"),
                                           QStringLiteral("scroll the charts tab to the item NAME"),
                                           QStringLiteral("name"));
    parser.addOptions({tabOption, sectionOption, langOption, sizeOption, shotOption});
    // process() ends the program itself on --help or an unknown option, so the code below sees
    // only accepted arguments.
    parser.process(app);

    // "1600x1000" splits into 1600 and 1000. A missing or non-numeric part converts to 0, so
    // "1600" alone is rejected below.
    const QStringList size = parser.value(sizeOption).split(QLatin1Char('x'));
    const int width = size.value(0).toInt(), height = size.value(1).toInt();
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "kestil-gallery: bad --size\n");
        return 2;
    }

    kestil::loadFonts(QCoreApplication::applicationDirPath() +
                      QStringLiteral("/data/assets/fonts"));
    kestil::GlobalAccess& access = kestil::ksys();
    access.stringTable().loadStringTable(
        QDir(access.assetFolder()).filePath(QStringLiteral("StringTable.json")));
    // The language is saved in a scratch folder, never in a user's settings.
    QTemporaryDir settings;
    // The folder is deleted when `settings` goes out of scope, so it must live as long as main()
    // runs.
    access.setStorage(settings.path(), std::make_shared<kestil::MemorySecureStore>());
    // Blocks in a local event loop until the language is set, so the QML created below starts with
    // it.
    QCoro::waitFor(access.setLang(parser.value(langOption)));

    // Declared before the window, so it is destroyed after it.
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    kestil::installShell(&engine);
    QQuickWindow window;
    window.setTitle(QStringLiteral("kestil-gallery"));
    window.resize(width, height);
    window.setColor(Qt::white);

    QQmlComponent component(&engine,
                            QUrl(QStringLiteral("qrc:/Kestil/Gallery/ControlGallery.qml")));
    // beginCreate() makes the object but holds back its completion. The properties, parent and
    // size set below are therefore in place before completeCreate() runs the completion handlers.
    QObject* object = component.beginCreate(engine.rootContext());
    auto* root = qobject_cast<QQuickItem*>(object);
    if (!root) {
        std::fprintf(stderr, "kestil-gallery: %s\n", qPrintable(component.errorString()));
        // Nothing owns the object yet, so it is deleted here; for a null pointer this does
        // nothing.
        delete object;
        return 1;
    }
    const QStringList tabs{QStringLiteral("basic"), QStringLiteral("selectors"),
                           QStringLiteral("operation"), QStringLiteral("charts")};
    // indexOf() gives -1 for an unknown name, which max() turns into 0, the basic tab; "charts"
    // gives 3.
    root->setProperty("startTab", std::max<qsizetype>(0, tabs.indexOf(parser.value(tabOption))));
    root->setProperty("startSection", parser.value(sectionOption));
    // This sets the visual parent only, not the owner, which is why main() deletes root itself at
    // the end.
    root->setParentItem(window.contentItem());
    root->setSize(window.size());
    // The root item does not follow the window by itself, so both dimensions are passed on at each
    // resize.
    QObject::connect(&window, &QQuickWindow::widthChanged, root,
                     [&] { root->setWidth(window.width()); });
    QObject::connect(&window, &QQuickWindow::heightChanged, root,
                     [&] { root->setHeight(window.height()); });
    component.completeCreate();
    window.show();

    if (parser.isSet(shotOption)) {
        // Grab once the first frames are out and the controls' opening animations (at most
        // 200 ms) have ended.
        const QString file = parser.value(shotOption);
        // The counter is shared because this block ends before the event loop starts, while the
        // handler lives on.
        auto frames = std::make_shared<int>(0);
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&window, file, frames] {
            // Testing for exactly the third frame schedules one grab; later frames fall through
            // here as well.
            if (++*frames != 3)
                return;
            QTimer::singleShot(400, &window, [&window, file] {
                const QImage image = window.grabWindow();
                // A picture of one colour means nothing was drawn.
                bool drawn = false;
                // Compares every seventh pixel in both directions with the top left one and stops
                // at the first difference. An image of 1600 by 1000 pixels takes at most 229 * 143
                // = 32747 comparisons.
                for (int y = 0; !drawn && y < image.height(); y += 7)
                    for (int x = 0; !drawn && x < image.width(); x += 7)
                        drawn = image.pixel(x, y) != image.pixel(0, 0);
                // A blank picture is never written, since save() runs only if something was drawn.
                // The exit code is 1 for a blank picture and for a failed write.
                const bool saved = drawn && image.save(file);
                std::printf("kestil-gallery: %s %s\n", saved ? "saved" : "nothing drawn, not saved",
                            qPrintable(file));
                QCoreApplication::exit(saved ? 0 : 1);
            });
        });
    }
    const int status = app.exec();
    // Deleted while the window and engine still exist, as both are destroyed only when main()
    // returns.
    delete root;
    return status;
}
