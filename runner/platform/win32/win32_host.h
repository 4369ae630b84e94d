/*
 * Connects the platform-neutral start-up sequence to Win32. The host is given a console and an
 * engine, uses both to choose the console, and later builds the main window on the same engine.
 * That window is an adapter: it forwards to an EngineWindow it owns, converting the title from
 * UTF-8 on the way.
 */
#pragma once
// The start-up steps on Windows.

#include "runner/core/startup.h"
#include "runner/platform/win32/console.h"
#include "runner/platform/win32/engine_window.h"

namespace kestil::runner {

class Win32StartupHost : public StartupHost
{
public:
    // The console and engine are kept by reference, so both must outlive the host.
    Win32StartupHost(ConsoleApi& console, EngineHost& engine, PluginTable plugins = pluginTable())
        : _console(console), _engine(engine), _plugins(plugins)
    {}

    void attachConsole() override { chooseConsole(_console, _engine); }
    void initialiseCom() override;
    char pathSeparator() const override { return '\\'; }
    std::vector<std::string> readArguments() override;
    std::unique_ptr<MainWindow> createMainWindow(EngineProject project) override;
    int runMessageLoop() override;
    void uninitialiseCom() override;

private:
    ConsoleApi& _console;
    EngineHost& _engine;
    PluginTable _plugins;
};

// The main window as the start-up steps see it.
class MainEngineWindow : public MainWindow
{
public:
    MainEngineWindow(EngineHost& engine, EngineProject project, PluginTable plugins)
        : window(engine, std::move(project), plugins)
    {}
    bool Open(const std::string& title, Point origin, Size size) override;
    void SetQuitWhenClosed(bool quit) override { window.SetQuitWhenClosed(quit); }

    // Held by value, so the native window's object lives exactly as long as this adapter.
    EngineWindow window;
};

// UTF-8 to UTF-16, for titles.
std::wstring toWide(const std::string& text);

} // namespace kestil::runner
