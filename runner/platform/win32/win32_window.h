#pragma once
// A top-level window that scales its first placement to its monitor's DPI and hosts one child.

#include "runner/core/engine_host.h"
#include "runner/core/startup.h"

#include <string>
#include <windows.h>

namespace kestil::runner {

// Whether the window class is registered, for the whole process.
class WindowClassRegistry
{
public:
    static WindowClassRegistry& instance();
    static const wchar_t* className();
    // Registers the class on first use.
    void ensureRegistered();
    void unregister();
    bool registered() const { return _registered; }

private:
    bool _registered = false;
};

class Win32Window
{
public:
    // The engine answers for a monitor's DPI.
    explicit Win32Window(EngineHost& engine);
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Origin and size are for 96 dpi.
    bool Open(const std::wstring& title, Point origin, Size size);
    void Dispose();
    void AttachChild(HWND child);
    void SetQuitWhenClosed(bool quit) { _quitWhenClosed = quit; }
    RECT ClientArea() const;

    HWND windowHandle() const { return _windowHandle; }
    HWND childContent() const { return _childContent; }
    bool quitWhenClosed() const { return _quitWhenClosed; }

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    // Win32Window objects in existence.
    static int liveWindowCount();

protected:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    virtual bool OnWindowCreated() { return true; }
    virtual void OnWindowDestroyed() {}

    EngineHost& _engine;

private:
    HWND _windowHandle = nullptr;
    HWND _childContent = nullptr;
    bool _quitWhenClosed = false;
};

} // namespace kestil::runner
