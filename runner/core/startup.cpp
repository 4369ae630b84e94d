#include "runner/core/startup.h"

namespace kestil::runner {

int runKestilHub(StartupHost& host)
{
    host.attachConsole();
    host.initialiseCom();
    EngineProject project = makeEngineProject(kDataFolder, host.pathSeparator());
    project.entryArguments = host.readArguments();
    // The failure paths leave COM initialised: the process is about to end anyway.
    if (!host.prepare())
        return 1;
    const std::unique_ptr<MainWindow> window = host.createMainWindow(std::move(project));
    if (!window->Open(kWindowTitle, kWindowOrigin, kWindowSize))
        return 1;
    window->SetQuitWhenClosed(true);
    const int exitCode = host.runMessageLoop();
    host.uninitialiseCom();
    return exitCode;
}

} // namespace kestil::runner
