/*
 * Plays the engine's part with a plain Win32 child window as its view. Calls are logged in _calls
 * in the order they arrive, window messages only when they are handled. The controller owns the
 * view window and the registrars, so both last until release. _options can withhold the view or
 * make one message count as handled.
 */
#include "runner/platform/win32/standin_engine.h"

#include <cstdio>
#include <deque>
#include <windows.h>

namespace kestil::runner {

struct PluginRegistrar
{
    std::string plugin;
};

namespace {

class StandInController : public ViewController
{
public:
    ~StandInController() override
    {
        // Null under noView or when CreateWindowExW failed. The window must be destroyed on the
        // thread that made it.
        if (view)
            DestroyWindow(view);
    }
    HWND view = nullptr;
    // A deque: the registrars handed out stay where they are.
    std::deque<PluginRegistrar> registrars;
};

// Windows 8.1 and later: the monitor's own DPI. Shcore only from System32, never the search
// path, where a planted copy could sit.
bool dpiFromShcore(HMONITOR monitor, unsigned& dpi)
{
    // Loaded once and kept for the life of the process; a failed load is remembered too and not
    // tried again.
    static HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!shcore)
        return false;
    using Fn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    const auto getDpi =
        reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")));
    UINT x = 0;
    UINT y = 0;
    // 0: MDT_EFFECTIVE_DPI.
    if (!getDpi || FAILED(getDpi(monitor, 0, &x, &y)))
        return false;
    dpi = x;
    return true;
}

} // namespace

void StandInEngine::resynchroniseOutput()
{
    _calls.push_back("resynchronise output");
}

unsigned StandInEngine::monitorDpi(NativeHandle monitor)
{
    _calls.push_back("monitor dpi");
    unsigned dpi = 0;
    if (dpiFromShcore(reinterpret_cast<HMONITOR>(monitor), dpi))
        return dpi;
    // Fallback for the screen as a whole: the monitor argument plays no part here, and LOGPIXELSX
    // reads 96 at 100% scaling.
    const HDC screen = GetDC(nullptr);
    dpi = static_cast<unsigned>(GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
    return dpi;
}

std::unique_ptr<ViewController> StandInEngine::createViewController(const EngineProject& project,
                                                                    int width, int height)
{
    _calls.push_back("create " + std::to_string(width) + "x" + std::to_string(height));
    _project = project;
    auto controller = std::make_unique<StandInController>();
    // The controller still comes back, with a null view: viewWindow then gives 0, and startView
    // stops before registering plugins.
    if (_options.noView) {
        std::fprintf(stderr, "engine: the view controller has no view\n");
        return controller;
    }
    // Made as a child of a message-only window, as the engine makes its view; the runner moves
    // it into its own window.
    controller->view =
        CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, HWND_MESSAGE,
                        nullptr, GetModuleHandleW(nullptr), nullptr);
    return controller;
}

NativeHandle StandInEngine::viewWindow(ViewController& controller)
{
    _calls.push_back("view window");
    return reinterpret_cast<NativeHandle>(static_cast<StandInController&>(controller).view);
}

std::optional<std::intptr_t> StandInEngine::topLevelWindowProc(ViewController&, NativeHandle,
                                                               unsigned message, std::uintptr_t,
                                                               std::intptr_t)
{
    // 0 stands for no message, so WM_NULL, which is 0, can never be claimed.
    if (_options.handledMessage == 0 || message != _options.handledMessage)
        return std::nullopt;
    _calls.push_back("handled " + std::to_string(message));
    return _options.handledResult;
}

void StandInEngine::reloadSystemFonts(ViewController&)
{
    _calls.push_back("reload fonts");
}

PluginRegistrar* StandInEngine::registrarFor(ViewController& controller, std::string_view plugin)
{
    _calls.push_back("registrar " + std::string(plugin));
    auto& registrars = static_cast<StandInController&>(controller).registrars;
    registrars.push_back(PluginRegistrar{std::string(plugin)});
    // The registrar belongs to the controller and dies with it; the caller must not free it.
    return &registrars.back();
}

void StandInEngine::release(std::unique_ptr<ViewController> controller)
{
    _calls.push_back("release");
    // Destroys the view window before returning; left to the parameter, that could wait until the
    // caller's full expression ends.
    controller.reset();
}

} // namespace kestil::runner
