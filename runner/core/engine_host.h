#pragma once
// What the runner asks of the engine that shows the app, by role. The Windows layer runs it over
// the embedding library (here a stand-in), the Linux host over the app library's entries.

#include "runner/core/engine_project.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace kestil::runner {

// A window, monitor or view of the platform (HWND, HMONITOR, a window object), opaque here.
using NativeHandle = std::uintptr_t;

// Owns the engine and its view; each engine host derives its own.
class ViewController
{
public:
    virtual ~ViewController() = default;
};

// What a plugin's registration entry is handed; the engine's own type.
struct PluginRegistrar;
using PluginEntry = void (*)(PluginRegistrar*);

class EngineHost
{
public:
    virtual ~EngineHost() = default;
    // The engine's own standard output and error follow a console made after start.
    virtual void resynchroniseOutput() = 0;
    virtual unsigned monitorDpi(NativeHandle monitor) = 0;
    // Starts the engine, which loads the app and runs its entry point with the project's
    // arguments. Null when there is no engine.
    virtual std::unique_ptr<ViewController> createViewController(const EngineProject& project,
                                                                 int width, int height) = 0;
    // 0 when the controller has no view.
    virtual NativeHandle viewWindow(ViewController& controller) = 0;
    // The controller's top-level window procedure: a result when it handled the message.
    virtual std::optional<std::intptr_t> topLevelWindowProc(ViewController& controller,
                                                            NativeHandle window, unsigned message,
                                                            std::uintptr_t wparam,
                                                            std::intptr_t lparam) = 0;
    virtual void reloadSystemFonts(ViewController& controller) = 0;
    virtual PluginRegistrar* registrarFor(ViewController& controller, std::string_view plugin) = 0;
    // Shuts the view and the engine down.
    virtual void release(std::unique_ptr<ViewController> controller) = 0;
};

struct Plugin
{
    std::string_view name;
    // Null where this build links no library for the plugin: its registrar is still asked for
    // in its turn.
    PluginEntry entry;
};
using PluginTable = std::array<Plugin, 6>;

// The compiled-in core plugin of the mobile-backend kit. The app never calls it; it only keeps
// its place among the registrations.
void registerMobileBackendCore(PluginRegistrar* registrar);

// The plugins in the order they are registered with the engine, with the entries of this build.
PluginTable pluginTable();

void registerPlugins(EngineHost& host, ViewController& controller, const PluginTable& plugins);

// Creates the view controller into `controller` for a view of width × height device pixels and
// registers the plugins. Returns the view to host, or 0 when the controller came without an
// engine or a view (it stays in `controller` until released).
NativeHandle startView(EngineHost& host, std::unique_ptr<ViewController>& controller,
                       const EngineProject& project, int width, int height,
                       const PluginTable& plugins);

// Releases the controller when there is one.
void releaseView(EngineHost& host, std::unique_ptr<ViewController>& controller);

} // namespace kestil::runner
