// KestilHub: opens the window, loads the app library from the data folder beside the program,
// hands it the command-line arguments and runs the event loop until the window closes.
#include "KestilWidget/app_api.h"
#include "runner/platform/platform.h"

#include <QGuiApplication>
#include <QLibrary>
#include <QQuickWindow>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    kestil::platform::prepareProcess();

    const QString libraryPath = kestil::platform::appLibraryPath(kestil::platform::programDir());
    if (libraryPath.isEmpty()) {
        // Loading "./data/app.so" from wherever we were started could load someone else's code.
        std::fprintf(stderr, "KestilHub: cannot find the program's own folder\n");
        return 1;
    }
    QLibrary appLibrary(libraryPath);
    if (!appLibrary.load()) {
        std::fprintf(stderr, "KestilHub: %s\n", qPrintable(appLibrary.errorString()));
        return 1;
    }
    const auto preApplication =
        reinterpret_cast<KestilPreApplicationFn>(appLibrary.resolve(KESTIL_PRE_APPLICATION_SYMBOL));
    const auto appMain =
        reinterpret_cast<KestilAppMainFn>(appLibrary.resolve(KESTIL_APP_MAIN_SYMBOL));
    const auto appShutdown =
        reinterpret_cast<KestilAppShutdownFn>(appLibrary.resolve(KESTIL_APP_SHUTDOWN_SYMBOL));
    if (!preApplication || !appMain || !appShutdown) {
        std::fprintf(stderr, "KestilHub: the app library lacks its entry points\n");
        return 1;
    }

    preApplication();
    QGuiApplication application(argc, argv);

    // Arguments after the program's own path, as UTF-8, in order.
    std::vector<QByteArray> arguments;
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i)
        arguments.push_back(all[i].toUtf8());
    std::vector<const char*> argumentPointers;
    for (const QByteArray& a : arguments)
        argumentPointers.push_back(a.constData());

    int exitCode = 1;
    {
        QQuickWindow window;
        window.setTitle(QStringLiteral("KestilHub"));
        window.setGeometry(10, 10, 1280, 720);
        if (appMain(&window, static_cast<int>(argumentPointers.size()), argumentPointers.data()) ==
            0) {
            window.show();
            exitCode = application.exec();
        }
        appShutdown();
    }
    kestil::platform::finishProcess();
    return exitCode;
}
