/*
 * Derives the engine's start-up paths by joining fixed names to the data folder, and scales window
 * measures.
 */
#include "runner/core/engine_project.h"

namespace kestil::runner {

EngineProject makeEngineProject(const std::string& dataFolder, char separator)
{
    const std::string prefix = dataFolder + separator;
    return EngineProject{.assetFolder = prefix + kAssetFolderName,
                         .icuDataFile = prefix + "icudtl.dat",
                         .application = prefix + "app.so",
                         .entryArguments = {}};
}

int ScaleByDpi(int value, double factor)
{
    // At 120 dpi the factor is 1.25: 1280 becomes 1600, and 10 gives 12.5, cut to 12.
    return static_cast<int>(value * factor);
}

} // namespace kestil::runner
