/*
 * Carries out the platform side of start-up: COM, the program's arguments, the main window and the
 * message loop. The window is created from the engine and plugin table that the host holds, and
 * takes over the project. The loop then runs until a quit message arrives, which a window posts on
 * its destruction if it was told to.
 */
#include "runner/platform/win32/win32_host.h"

#include "runner/platform/win32/arguments.h"

#include <objbase.h>

namespace kestil::runner {

// The first call measures and the second fills. The length is passed explicitly, so no terminator
// is counted; empty text gives size 0 and an empty result.
std::wstring toWide(const std::string& text)
{
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                        size);
    return result;
}

void Win32StartupHost::initialiseCom()
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

void Win32StartupHost::uninitialiseCom()
{
    CoUninitialize();
}

std::vector<std::string> Win32StartupHost::readArguments()
{
    return ReadArguments();
}

std::unique_ptr<MainWindow> Win32StartupHost::createMainWindow(EngineProject project)
{
    return std::make_unique<MainEngineWindow>(_engine, std::move(project), _plugins);
}

int Win32StartupHost::runMessageLoop()
{
    MSG message;
    // GetMessageW returns 0 for WM_QUIT. The exit code carried by that message is not used.
    while (GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

bool MainEngineWindow::Open(const std::string& title, Point origin, Size size)
{
    return window.Open(toWide(title), origin, size);
}

} // namespace kestil::runner
