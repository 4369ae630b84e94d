#pragma once
// What the runner needs of the operating system. platform/linux implements it here; a Windows
// build adds platform/win32 (console attach, COM apartment, per-monitor DPI, program icon and
// version resources) behind the same calls.

#include <QString>

namespace kestil::platform {

// Before anything else runs: console, COM and the like.
void prepareProcess();
// After the event loop has ended.
void finishProcess();
// The folder that holds the program, found without an application object.
QString programDir();
// The file name of the app library inside the data folder.
QString appLibraryName();

} // namespace kestil::platform
