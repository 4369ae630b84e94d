/*
 * Brings the engine's view up and takes it down again through whichever EngineHost it is given:
 * create the controller, ask for its view, register the plugins, and later release.
 */
#include "runner/core/engine_host.h"

namespace kestil::runner {

void registerMobileBackendCore(PluginRegistrar*) {}

PluginTable pluginTable()
{
    return {{{"file_selector", nullptr},
             {"mobile_backend_core", &registerMobileBackendCore},
             {"secure_store", nullptr},
             {"permission_handler", nullptr},
             {"url_launcher", nullptr},
             {"web_view", nullptr}}};
}

void registerPlugins(EngineHost& host, ViewController& controller, const PluginTable& plugins)
{
    // A registrar is requested even for a null entry, so the host is asked for all six names in
    // table order.
    for (const Plugin& plugin : plugins) {
        PluginRegistrar* registrar = host.registrarFor(controller, plugin.name);
        if (plugin.entry)
            plugin.entry(registrar);
    }
}

NativeHandle startView(EngineHost& host, std::unique_ptr<ViewController>& controller,
                       const EngineProject& project, int width, int height,
                       const PluginTable& plugins)
{
    // Stored in the caller's pointer before the checks, so a start that fails later can still be
    // undone by releaseView.
    controller = host.createViewController(project, width, height);
    if (!controller)
        return 0;
    const NativeHandle view = host.viewWindow(*controller);
    if (!view)
        return 0;
    registerPlugins(host, *controller, plugins);
    return view;
}

void releaseView(EngineHost& host, std::unique_ptr<ViewController>& controller)
{
    // The move leaves the caller's pointer null, so a second call does nothing.
    if (controller)
        host.release(std::move(controller));
}

} // namespace kestil::runner
