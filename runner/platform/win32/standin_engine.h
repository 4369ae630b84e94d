#pragma once
// The engine this build hosts: no embedding library exists for it here, so a plain "STATIC"
// child stands for the view, and every role call and plugin name is recorded (of the window
// procedure, which sees every message, only the messages it handles).

#include "runner/core/engine_host.h"

#include <string>
#include <vector>

namespace kestil::runner {

class StandInEngine : public EngineHost
{
public:
    struct Options
    {
        // The controller comes without a view, as when the app fails to start.
        bool noView = false;
        // A message the engine's window procedure handles, with its result.
        unsigned handledMessage = 0;
        std::intptr_t handledResult = 0;
    };

    StandInEngine() = default;
    explicit StandInEngine(Options options) : _options(options) {}

    void resynchroniseOutput() override;
    unsigned monitorDpi(NativeHandle monitor) override;
    std::unique_ptr<ViewController> createViewController(const EngineProject& project, int width,
                                                         int height) override;
    NativeHandle viewWindow(ViewController& controller) override;
    std::optional<std::intptr_t> topLevelWindowProc(ViewController& controller, NativeHandle window,
                                                    unsigned message, std::uintptr_t wparam,
                                                    std::intptr_t lparam) override;
    void reloadSystemFonts(ViewController& controller) override;
    PluginRegistrar* registrarFor(ViewController& controller, std::string_view plugin) override;
    void release(std::unique_ptr<ViewController> controller) override;

    // One line per role call ("create 1264x681", "registrar web_view", ...).
    const std::vector<std::string>& calls() const { return _calls; }
    // The project the controller was created with.
    const EngineProject& project() const { return _project; }

private:
    Options _options;
    std::vector<std::string> _calls;
    EngineProject _project;
};

} // namespace kestil::runner
