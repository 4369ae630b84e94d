#include "platform/platform.h"

#include <filesystem>

namespace kestil::platform {

void prepareProcess()
{
    // Standard output and error are already the terminal's; nothing to attach or initialise.
}

void finishProcess() {}

QString programDir()
{
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? QStringLiteral(".") : QString::fromStdString(exe.parent_path().string());
}

QString appLibraryName()
{
    return QStringLiteral("app.so");
}

} // namespace kestil::platform
