/*
 * Creates top-level windows of one shared class and routes their messages to the owning object.
 * Open passes the object through CreateWindowExW, WindowProc stores it with the window, and later
 * messages go to HandleMessage. A process-wide count of objects decides when the class is
 * unregistered. The count and the registration flag have no locking, so windows are expected to be
 * used from one thread.
 */
#include "runner/platform/win32/win32_window.h"

namespace kestil::runner {

namespace {

// Counts objects, not open windows: a constructed but unopened Win32Window also keeps the class
// registered.
int liveWindows = 0;

void fillClientArea(HWND window, HWND child)
{
    RECT area;
    GetClientRect(window, &area);
    MoveWindow(child, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
}

// Windows 10 1607 and later scale the title bar and borders of per-monitor windows only when
// asked; older systems lack the call.
void enableNonClientDpiScaling(HWND window)
{
    // User32 is loaded already: looked up, never loaded from the search path.
    HMODULE user32 = GetModuleHandleW(L"User32.dll");
    if (!user32)
        return;
    using Fn = BOOL(WINAPI*)(HWND);
    const auto enable = reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable)
        enable(window);
}

} // namespace

WindowClassRegistry& WindowClassRegistry::instance()
{
    static WindowClassRegistry registry;
    return registry;
}

const wchar_t* WindowClassRegistry::className()
{
    return L"KestilHubWindow";
}

void WindowClassRegistry::ensureRegistered()
{
    if (_registered)
        return;
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = Win32Window::WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(101));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = className();
    // A class left behind by an unregistration that failed (a window of it still existed) is
    // still ours to use.
    _registered = RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The flag is cleared even when Windows refuses because a window of the class still exists;
// ensureRegistered copes by accepting a class that is already there.
void WindowClassRegistry::unregister()
{
    UnregisterClassW(className(), nullptr);
    _registered = false;
}

Win32Window::Win32Window(EngineHost& engine) : _engine(engine)
{
    ++liveWindows;
}

Win32Window::~Win32Window()
{
    // Must come before Dispose, which unregisters the class only when it sees a count of 0.
    --liveWindows;
    Dispose();
}

int Win32Window::liveWindowCount()
{
    return liveWindows;
}

bool Win32Window::Open(const std::wstring& title, Point origin, Size size)
{
    // Opening again replaces the earlier window. This object is itself counted, so the class is
    // not unregistered here.
    Dispose();
    WindowClassRegistry::instance().ensureRegistered();
    const HMONITOR monitor = MonitorFromPoint(POINT{origin.x, origin.y}, MONITOR_DEFAULTTONEAREST);
    // 96 dpi is a factor of 1; at 120 it is 1.25, turning a width of 1280 into 1600.
    const double factor = _engine.monitorDpi(reinterpret_cast<NativeHandle>(monitor)) / 96.0;
    const HWND window = CreateWindowExW(
        0, WindowClassRegistry::className(), title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE,
        ScaleByDpi(origin.x, factor), ScaleByDpi(origin.y, factor), ScaleByDpi(size.width, factor),
        ScaleByDpi(size.height, factor), nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window)
        return false;
    return OnWindowCreated();
}

// Can be called repeatedly. DestroyWindow sends WM_DESTROY, which re-enters this method with the
// handle already null, so OnWindowDestroyed can run more than once for one window. If the count is
// 0, the unregistration that succeeds is the outer one, after the window is gone.
void Win32Window::Dispose()
{
    OnWindowDestroyed();
    if (_windowHandle) {
        DestroyWindow(_windowHandle);
        _windowHandle = nullptr;
    }
    if (liveWindows == 0)
        WindowClassRegistry::instance().unregister();
}

void Win32Window::AttachChild(HWND child)
{
    _childContent = child;
    SetParent(child, _windowHandle);
    fillClientArea(_windowHandle, child);
    SetFocus(child);
}

RECT Win32Window::ClientArea() const
{
    RECT area{};
    GetClientRect(_windowHandle, &area);
    return area;
}

LRESULT CALLBACK Win32Window::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Links window and object before creation finishes, so messages sent while CreateWindowExW is
    // still running already reach HandleMessage with a valid handle.
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        enableNonClientDpiScaling(window);
        self->_windowHandle = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    // Some messages, such as WM_GETMINMAXINFO, arrive before WM_NCCREATE, when no object is stored
    // yet; they get the default handling.
    if (auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        return self->HandleMessage(window, message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_DESTROY:
        // Cleared first, so that Dispose does not call DestroyWindow on a window already being
        // destroyed.
        _windowHandle = nullptr;
        Dispose();
        if (_quitWhenClosed)
            PostQuitMessage(0);
        return 0;
    case WM_DPICHANGED: {
        // Windows supplies a rectangle already scaled for the new DPI. Applying it also triggers
        // WM_SIZE, which refits the child.
        const auto* suggested = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE:
        if (_childContent)
            fillClientArea(window, _childContent);
        return 0;
    case WM_ACTIVATE:
        // Activation would otherwise leave the keyboard focus on the frame and not on the hosted
        // child.
        if (_childContent)
            SetFocus(_childContent);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

} // namespace kestil::runner
