#pragma once
// KestilHub's start-up and run, the same on every platform: console, COM, the engine project,
// the arguments, the main window, the message loop. A host supplies each step.

#include "runner/core/engine_project.h"

#include <memory>
#include <string>
#include <vector>

namespace kestil::runner {

inline constexpr const char* kWindowTitle = "KestilHub";
inline constexpr const char* kDataFolder = "data";

struct Point
{
    int x;
    int y;
};

struct Size
{
    int width;
    int height;
};

// The first placement, for 96 dpi.
inline constexpr Point kWindowOrigin{10, 10};
inline constexpr Size kWindowSize{1280, 720};

class MainWindow
{
public:
    virtual ~MainWindow() = default;
    virtual bool Open(const std::string& title, Point origin, Size size) = 0;
    virtual void SetQuitWhenClosed(bool quit) = 0;
};

class StartupHost
{
public:
    virtual ~StartupHost() = default;
    // Attach to the parent's console, else open one under a debugger, else none.
    virtual void attachConsole() = 0;
    // Apartment-threaded; the result is not examined.
    virtual void initialiseCom() = 0;
    virtual char pathSeparator() const = 0;
    virtual std::vector<std::string> readArguments() = 0;
    // What must exist before the main window; false ends the program with exit code 1.
    virtual bool prepare() { return true; }
    virtual std::unique_ptr<MainWindow> createMainWindow(EngineProject project) = 0;
    // Runs until the window has closed; its result is the exit code.
    virtual int runMessageLoop() = 0;
    virtual void uninitialiseCom() = 0;
};

// Returns the program's exit code. The main window is gone when it returns.
int runKestilHub(StartupHost& host);

} // namespace kestil::runner
