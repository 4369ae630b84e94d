// Entry points of the app library, called by KestilHub.
#include "KestilLib/app_controller_host.h"
#include "KestilLib/kestil_config.h"
#include "KestilLib/kestil_log.h"
#include "KestilWidget/app_api.h"
#include "KestilWidget/shell/app_fonts.h"
#include "KestilWidget/shell/shell_setup.h"
#include "kestil_qml_plugins.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {

struct AppState
{
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickItem> root;
    QStringList arguments;
};

AppState& state()
{
    static AppState s;
    return s;
}

// For the start-up benchmark (KESTIL_DEV_EXIT_AT_FIRST_PAGE): prints the monotonic clock when
// the first frame showing the first page after the splash has been swapped, then quits.
void exitAtFirstPage(QQuickWindow* window, QQuickItem* root)
{
    auto* stack = root->property("stack").value<QObject*>();
    if (!stack)
        return;
    struct Watch
    {
        const QObject* splash = nullptr; // compared only: the splash is gone once replaced
        std::atomic_bool armed = false;
        std::atomic_bool done = false;
    };
    auto watch = std::make_shared<Watch>();
    QObject::connect(window, &QQuickWindow::afterAnimating, window, [stack, watch] {
        QObject* page = stack->property("currentItem").value<QObject*>();
        if (!page)
            return;
        if (!watch->splash)
            watch->splash = page;
        else if (page != watch->splash)
            watch->armed = true;
    });
    // Swapped on the render thread.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [watch] {
            if (!watch->armed || watch->done.exchange(true))
                return;
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("KESTIL_FIRST_PAGE %lld\n",
                        static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

} // namespace

extern "C" KESTIL_APP_EXPORT void kestilPreApplication()
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // The scene graph packs small images (the icons) into a texture atlas sized after the
    // window, 2048 x 1024 for ours: 8 MiB held from the first icon on. When a smaller one fills,
    // the scene graph opens another, so a few icons hold a quarter of that.
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_WIDTH") &&
        !qEnvironmentVariableIsSet("QSG_ATLAS_HEIGHT")) {
        qputenv("QSG_ATLAS_WIDTH", "1024");
        qputenv("QSG_ATLAS_HEIGHT", "512");
    }
}

extern "C" KESTIL_APP_EXPORT int kestilAppMain(QQuickWindow* window, int argc,
                                               const char* const* argv)
{
    AppState& s = state();
    // The console prints are single lines of their own, without a category or level prefix,
    // unless QT_MESSAGE_PATTERN asks for more.
    if (!qEnvironmentVariableIsSet("QT_MESSAGE_PATTERN"))
        qSetMessagePattern(QStringLiteral("%{message}"));
    // Demos and tests point the app at a fake controller through KESTIL_DEV_... variables.
    kestil::applyDeveloperOverrides(kestil::kestilConfig());
    for (int i = 0; i < argc; ++i)
        s.arguments << QString::fromUtf8(argv[i]);

    // The settings folder follows these names.
    QCoreApplication::setOrganizationName(QStringLiteral(KESTIL_ORGANIZATION_NAME));
    QCoreApplication::setApplicationName(QStringLiteral(KESTIL_APPLICATION_NAME));
    // The shell's own texts are American English; the app's words come from the word table.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    kestil::loadFonts(QCoreApplication::applicationDirPath() +
                      QStringLiteral("/data/assets/fonts"));
    s.engine = std::make_unique<QQmlEngine>();
    s.engine->addImportPath(QStringLiteral("qrc:/"));
    kestil::installControllerFactory();
    kestil::installShell(s.engine.get());
    QQmlComponent component(s.engine.get(),
                            QUrl(QStringLiteral("qrc:/Kestil/Shell/KestilApp.qml")));
    QObject* object = component.beginCreate(s.engine->rootContext());
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        qCCritical(kestil::lcApp).noquote()
            << "cannot load the root view:" << component.errorString();
        delete object;
        return 1;
    }
    item->setParentItem(window->contentItem());
    component.completeCreate();
    s.root.reset(item);
    if (kestil::developerOverridesBuilt() &&
        qEnvironmentVariableIsSet("KESTIL_DEV_EXIT_AT_FIRST_PAGE"))
        exitAtFirstPage(window, item);
    return 0;
}

extern "C" KESTIL_APP_EXPORT void kestilAppShutdown()
{
    AppState& s = state();
    s.root.reset();
    s.engine.reset();
}
