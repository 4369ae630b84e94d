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
// The folder that holds the program, found without an application object; empty when the
// system cannot tell (the program must then not guess, e.g. from the working directory).
// `selfLink` is the link to the running program (replaced by tests).
QString programDir(const char* selfLink = "/proc/self/exe");
// The app library inside the data folder of that program folder; empty for an empty folder.
QString appLibraryPath(const QString& programDir);
// The file name of the app library inside the data folder.
QString appLibraryName();

} // namespace kestil::platform
