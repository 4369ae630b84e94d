#pragma once
// Where the Linux program finds its app library. The start-up steps themselves are runner/core's,
// over platform/linux/linux_host.h here and platform/win32 on Windows.

#include <QString>

namespace kestil::platform {

// The folder that holds the program, found without an application object; empty when the
// system cannot tell (the program must then not guess, e.g. from the working directory).
// `selfLink` is the link to the running program (replaced by tests).
QString programDir(const char* selfLink = "/proc/self/exe");
// The app library inside the data folder of that program folder; empty for an empty folder.
QString appLibraryPath(const QString& programDir);
// The file name of the app library inside the data folder.
QString appLibraryName();

} // namespace kestil::platform
