/*
 * Decides where console output goes: a parent's console is attached and nothing more is done,
 * while a newly allocated one also gets the standard streams and the engine's output.
 */
#include "runner/platform/win32/console.h"

#include <cstdio>
#include <iostream>
#include <windows.h>

namespace kestil::runner {

bool SystemConsole::attachToParent()
{
    return AttachConsole(ATTACH_PARENT_PROCESS);
}

bool SystemConsole::debuggerPresent()
{
    return IsDebuggerPresent();
}

bool SystemConsole::allocate()
{
    return AllocConsole();
}

void SystemConsole::reopenStandardStreams()
{
    FILE* unused = nullptr;
    // Needs a console already attached, since CONOUT$ names it; clear drops the error state left
    // by earlier failed writes.
    if (freopen_s(&unused, "CONOUT$", "w", stdout) == 0)
        std::cout.clear();
    if (freopen_s(&unused, "CONOUT$", "w", stderr) == 0)
        std::cerr.clear();
    std::ios::sync_with_stdio();
}

void OpenConsole(ConsoleApi& console, EngineHost& engine)
{
    if (!console.allocate())
        return;
    console.reopenStandardStreams();
    engine.resynchroniseOutput();
}

void chooseConsole(ConsoleApi& console, EngineHost& engine)
{
    // An attach that succeeds ends the choice, so the debugger is not asked about.
    if (!console.attachToParent() && console.debuggerPresent())
        OpenConsole(console, engine);
}

} // namespace kestil::runner
