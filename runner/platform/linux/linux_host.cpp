/*
 * Runs the app from a shared library inside a Qt window. prepare loads the library, resolves its
 * three entries and makes the engine and the application object; createMainWindow uses that
 * engine, so it may follow only a successful prepare. Open hands the window to the engine and
 * starts the app in it. The window's destructor shuts the app down before the window itself goes.
 */
#include "runner/platform/linux/linux_host.h"

#include "runner/platform/platform.h"

#include <cstdio>

namespace kestil::runner {

namespace {

class AppController : public ViewController
{
public:
    // Stays null when the app's main entry returns non-zero, which is how startView learns of the
    // failure.
    QQuickWindow* view = nullptr;
};

} // namespace

std::unique_ptr<ViewController> AppLibraryEngine::createViewController(const EngineProject& project,
                                                                       int, int)
{
    // These pointers borrow the project's strings, so they hold only while the project is
    // unchanged. The list has no closing null; the count alone marks its end.
    std::vector<const char*> arguments;
    for (const std::string& argument : project.entryArguments)
        arguments.push_back(argument.c_str());
    auto controller = std::make_unique<AppController>();
    if (_appMain(_window, static_cast<int>(arguments.size()), arguments.data()) == 0)
        controller->view = _window;
    return controller;
}

NativeHandle AppLibraryEngine::viewWindow(ViewController& controller)
{
    return reinterpret_cast<NativeHandle>(static_cast<AppController&>(controller).view);
}

void AppLibraryEngine::release(std::unique_ptr<ViewController>)
{
    // Reached after a failed main entry too, since the controller exists either way; it is
    // destroyed only after this call.
    _appShutdown();
}

QuickMainWindow::~QuickMainWindow()
{
    // The app lets go of the window while it still exists.
    releaseView(_engine, _viewController);
}

bool QuickMainWindow::Open(const std::string& title, Point origin, Size size)
{
    const double factor = _engine.monitorDpi(0) / 96.0;
    _window.setTitle(QString::fromStdString(title));
    _window.setGeometry(ScaleByDpi(origin.x, factor), ScaleByDpi(origin.y, factor),
                        ScaleByDpi(size.width, factor), ScaleByDpi(size.height, factor));
    // startView reaches createViewController, which passes this window to the app, so it must be
    // set first.
    _engine.setWindow(&_window);
    if (!startView(_engine, _viewController, _project, _window.width(), _window.height(),
                   pluginTable()))
        return false;
    _window.show();
    // Without a window manager (a bare X server) nothing else makes the window active, and the
    // window's shortcuts (Escape, Alt+Left) wait for a first click. Done once it is mapped.
    _window.requestActivate();
    return true;
}

void QuickMainWindow::SetQuitWhenClosed(bool quit)
{
    QGuiApplication::setQuitOnLastWindowClosed(quit);
}

std::vector<std::string> LinuxStartupHost::readArguments()
{
    std::vector<std::string> arguments;
    // Runs before prepare makes the QGuiApplication, which takes Qt's own options out of argv, so
    // the app is handed those as well.
    for (int i = 1; i < _argc; ++i)
        arguments.push_back(QString::fromLocal8Bit(_argv[i]).toUtf8().toStdString());
    return arguments;
}

bool LinuxStartupHost::prepare()
{
    const QString libraryPath = platform::appLibraryPath(platform::programDir(_selfLink));
    if (libraryPath.isEmpty()) {
        // Loading "./data/app.so" from wherever we were started could load someone else's code.
        std::fprintf(stderr, "KestilHub: cannot find the program's own folder\n");
        return false;
    }
    _appLibrary.setFileName(libraryPath);
    if (!_appLibrary.load()) {
        std::fprintf(stderr, "KestilHub: %s\n", qPrintable(_appLibrary.errorString()));
        return false;
    }
    const auto preApplication = reinterpret_cast<KestilPreApplicationFn>(
        _appLibrary.resolve(KESTIL_PRE_APPLICATION_SYMBOL));
    const auto appMain =
        reinterpret_cast<KestilAppMainFn>(_appLibrary.resolve(KESTIL_APP_MAIN_SYMBOL));
    const auto appShutdown =
        reinterpret_cast<KestilAppShutdownFn>(_appLibrary.resolve(KESTIL_APP_SHUTDOWN_SYMBOL));
    if (!preApplication || !appMain || !appShutdown) {
        std::fprintf(stderr, "KestilHub: the app library lacks its entry points\n");
        return false;
    }
    _engine.emplace(appMain, appShutdown);
    preApplication();
    // QGuiApplication keeps a reference to argc, so the variable behind _argc must outlive it, as
    // must the argv array.
    _application.emplace(_argc, _argv);
    return true;
}

std::unique_ptr<MainWindow> LinuxStartupHost::createMainWindow(EngineProject project)
{
    return std::make_unique<QuickMainWindow>(*_engine, std::move(project));
}

} // namespace kestil::runner
