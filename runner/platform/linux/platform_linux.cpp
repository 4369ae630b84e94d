/*
 * Finds the app library from the link to the running program, passing an empty string on when the
 * folder is unknown.
 */
#include "runner/platform/platform.h"

#include <filesystem>

namespace kestil::platform {

QString programDir(const char* selfLink)
{
    std::error_code error;
    const auto exe = std::filesystem::read_symlink(selfLink, error);
    if (error || !exe.is_absolute())
        return {};
    // A link to /opt/k/hub gives /opt/k, from which appLibraryPath makes /opt/k/data/app.so.
    return QString::fromStdString(exe.parent_path().string());
}

QString appLibraryName()
{
    return QStringLiteral("app.so");
}

QString appLibraryPath(const QString& programDir)
{
    if (programDir.isEmpty())
        return {};
    return programDir + QStringLiteral("/data/") + appLibraryName();
}

} // namespace kestil::platform
