#include "KestilLib/kestil_app_info.h"

#include <array>
#include <utility>

namespace kestil {

namespace {

// Edition key of this build's row in the table below.
constexpr const char* kOwnEdition = "kestil";

// Edition key -> accepted model codes. The other editions' rows are shared with their builds
// and never used here.
const std::array<std::pair<const char*, QStringList>, 3>& targetModelTable()
{
    static const std::array<std::pair<const char*, QStringList>, 3> table{{
        {"kestil", {QStringLiteral("K21"), QStringLiteral("K22")}},
        {"kestil_pro",
         {QStringLiteral("P10"), QStringLiteral("P11"), QStringLiteral("P12"),
          QStringLiteral("P20"), QStringLiteral("P21"), QStringLiteral("P22"),
          QStringLiteral("P30"), QStringLiteral("P31")}},
        {"kestil_open", {}},
    }};
    return table;
}

} // namespace

QStringList KestilAppInfo::getTargetModels()
{
    for (const auto& [edition, models] : targetModelTable())
        if (qstrcmp(edition, kOwnEdition) == 0)
            return models;
    return {};
}

bool KestilAppInfo::isTarget(const QString& model)
{
    const QStringList models = getTargetModels();
    return models.isEmpty() || models.contains(model);
}

} // namespace kestil
