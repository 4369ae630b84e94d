// KestilHub on Windows: the start-up steps over Win32, on the engine this build hosts.
#include "runner/platform/win32/standin_engine.h"
#include "runner/platform/win32/win32_host.h"

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    kestil::runner::StandInEngine engine;
    kestil::runner::SystemConsole console;
    kestil::runner::Win32StartupHost host(console, engine);
    return kestil::runner::runKestilHub(host);
}
