/*
 * Ties the engine's life to the Win32 window: starts it once the window exists, offers it messages
 * first, and releases it when the window is destroyed.
 */
#include "runner/platform/win32/engine_window.h"

namespace kestil::runner {

EngineWindow::EngineWindow(EngineHost& engine, EngineProject project, PluginTable plugins)
    : Win32Window(engine), _project(std::move(project)), _plugins(plugins)
{}

EngineWindow::~EngineWindow()
{
    // Does nothing if OnWindowDestroyed already released the controller. It is needed here because
    // virtual calls from the base destructor no longer reach this class.
    releaseView(_engine, _viewController);
}

bool EngineWindow::OnWindowCreated()
{
    if (!Win32Window::OnWindowCreated())
        return false;
    const RECT area = ClientArea();
    const NativeHandle view = startView(_engine, _viewController, _project, area.right - area.left,
                                        area.bottom - area.top, _plugins);
    if (!view)
        return false;
    AttachChild(reinterpret_cast<HWND>(view));
    return true;
}

void EngineWindow::OnWindowDestroyed()
{
    releaseView(_engine, _viewController);
}

LRESULT EngineWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Null until startView has stored the controller and again after release; messages then go
    // straight to the base. A result of 0 still counts as handled.
    if (_viewController) {
        if (const auto result = _engine.topLevelWindowProc(
                *_viewController, reinterpret_cast<NativeHandle>(window), message, wparam, lparam))
            return *result;
        if (message == WM_FONTCHANGE)
            _engine.reloadSystemFonts(*_viewController);
    }
    return Win32Window::HandleMessage(window, message, wparam, lparam);
}

} // namespace kestil::runner
