// KestilHub: opens the window, loads the app library from the data folder beside the program,
// hands it the command-line arguments and runs the event loop until the window closes.
#include "runner/platform/linux/linux_host.h"

int main(int argc, char** argv)
{
    kestil::runner::LinuxStartupHost host(argc, argv);
    return kestil::runner::runKestilHub(host);
}
