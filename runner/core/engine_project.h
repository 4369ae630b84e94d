#pragma once
// What the engine needs to start, and the DPI arithmetic of the first window placement. Plain C++:
// the Windows layer and the Linux host share it.

#include <string>
#include <vector>

namespace kestil::runner {

// The engine's assets inside the data folder: the name is ours, fixed.
inline constexpr const char* kAssetFolderName = "assets";

struct EngineProject
{
    std::string assetFolder;
    std::string icuDataFile;
    std::string application;
    // The program's arguments after its own path, UTF-8, in order.
    std::vector<std::string> entryArguments;

    bool operator==(const EngineProject&) const = default;
};

// The project for a data folder given relative to the program; `separator` is the platform's
// ('\\' on Windows). The paths go to the engine unchanged.
EngineProject makeEngineProject(const std::string& dataFolder, char separator);

// value × factor, truncated toward zero.
int ScaleByDpi(int value, double factor);

} // namespace kestil::runner
