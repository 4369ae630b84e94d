#include "KestilWidget/signin/found_controllers.h"

#include "KestilLib/json_variant.h"

namespace kestil {

void FoundControllers::replace(Json found)
{
    _records = found.is_object() ? std::move(found) : Json::object();
    set(jsonToVariantMap(_records));
    // The order may change while the map stays the same: watchers hear of every replacement.
    Q_EMIT replaced();
}

} // namespace kestil
