#pragma once
// The program's console: the parent's when there is one, its own only under a debugger.

#include "runner/core/engine_host.h"

namespace kestil::runner {

// The console calls, replaced in tests: under wine from a Unix shell there is no console to
// attach to.
class ConsoleApi
{
public:
    virtual ~ConsoleApi() = default;
    virtual bool attachToParent() = 0;
    virtual bool debuggerPresent() = 0;
    virtual bool allocate() = 0;
    // Standard output and error onto the console, the buffered streams in step with them.
    virtual void reopenStandardStreams() = 0;
};

class SystemConsole : public ConsoleApi
{
public:
    bool attachToParent() override;
    bool debuggerPresent() override;
    bool allocate() override;
    void reopenStandardStreams() override;
};

void OpenConsole(ConsoleApi& console, EngineHost& engine);
// Attach, else a console of our own under a debugger, else none.
void chooseConsole(ConsoleApi& console, EngineHost& engine);

} // namespace kestil::runner
