#pragma once
// KestilHub on Linux: the start-up steps over Qt, the app library's entries as the engine.

#include "KestilWidget/app_api.h"
#include "runner/core/engine_host.h"
#include "runner/core/startup.h"

#include <QGuiApplication>
#include <QLibrary>
#include <QQuickWindow>
#include <optional>

namespace kestil::runner {

// The roles over the app library: "create" runs its main entry into the window, "release" its
// shutdown. It registers no plugins: what they do on Windows, the app links itself (the secure
// store, the web view set up before the application object).
class AppLibraryEngine : public EngineHost
{
public:
    AppLibraryEngine(KestilAppMainFn appMain, KestilAppShutdownFn appShutdown)
        : _appMain(appMain), _appShutdown(appShutdown)
    {}
    // The window the app's root view goes into.
    void setWindow(QQuickWindow* window) { _window = window; }

    void resynchroniseOutput() override {}
    // Qt places windows in device-independent pixels: no scaling of ours on top.
    unsigned monitorDpi(NativeHandle) override { return 96; }
    std::unique_ptr<ViewController> createViewController(const EngineProject& project, int width,
                                                         int height) override;
    NativeHandle viewWindow(ViewController& controller) override;
    std::optional<std::intptr_t> topLevelWindowProc(ViewController&, NativeHandle, unsigned,
                                                    std::uintptr_t, std::intptr_t) override
    {
        return std::nullopt;
    }
    void reloadSystemFonts(ViewController&) override {}
    PluginRegistrar* registrarFor(ViewController&, std::string_view) override { return nullptr; }
    void release(std::unique_ptr<ViewController> controller) override;

private:
    KestilAppMainFn _appMain;
    KestilAppShutdownFn _appShutdown;
    QQuickWindow* _window = nullptr;
};

// The QQuickWindow "KestilHub", shown once the app has started in it.
class QuickMainWindow : public MainWindow
{
public:
    QuickMainWindow(AppLibraryEngine& engine, EngineProject project)
        : _engine(engine), _project(std::move(project))
    {}
    ~QuickMainWindow() override;
    bool Open(const std::string& title, Point origin, Size size) override;
    void SetQuitWhenClosed(bool quit) override;
    QQuickWindow& window() { return _window; }

private:
    AppLibraryEngine& _engine;
    EngineProject _project;
    std::unique_ptr<ViewController> _viewController;
    QQuickWindow _window;
};

class LinuxStartupHost : public StartupHost
{
public:
    // `selfLink`: the link to the running program, which tests replace.
    LinuxStartupHost(int& argc, char** argv, const char* selfLink = "/proc/self/exe")
        : _argc(argc), _argv(argv), _selfLink(selfLink)
    {}

    void attachConsole() override {}
    void initialiseCom() override {}
    char pathSeparator() const override { return '/'; }
    std::vector<std::string> readArguments() override;
    // Loads the app library beside the program, runs its pre-application step and makes the
    // application object.
    bool prepare() override;
    std::unique_ptr<MainWindow> createMainWindow(EngineProject project) override;
    int runMessageLoop() override { return QGuiApplication::exec(); }
    void uninitialiseCom() override {}

private:
    int& _argc;
    char** _argv;
    const char* _selfLink;
    QLibrary _appLibrary;
    std::optional<AppLibraryEngine> _engine;
    std::optional<QGuiApplication> _application;
};

} // namespace kestil::runner
