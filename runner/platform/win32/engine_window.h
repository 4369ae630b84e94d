#pragma once
// The program's main window: the engine's view is its only child.

#include "runner/platform/win32/win32_window.h"

namespace kestil::runner {

class EngineWindow : public Win32Window
{
public:
    EngineWindow(EngineHost& engine, EngineProject project, PluginTable plugins = pluginTable());
    ~EngineWindow() override;

    const EngineProject& project() const { return _project; }
    ViewController* viewController() const { return _viewController.get(); }

protected:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    // Starts the engine; false (so Open fails) when it comes without an engine or a view.
    bool OnWindowCreated() override;
    void OnWindowDestroyed() override;

private:
    EngineProject _project;
    PluginTable _plugins;
    std::unique_ptr<ViewController> _viewController;
};

} // namespace kestil::runner
