#pragma once
// Records handed over from QML as JSON, keeping the order of a JS object's members (a capability
// map's order is the order its values are offered in, and a QVariantMap would sort it).

#include "KestilLib/kestil_json.h"

#include <QJSValue>
#include <QVariant>

namespace kestil {

Json jsToJson(const QJSValue& value);
// A QJSValue inside goes through jsToJson; maps and lists through their JSON form.
Json variantToJson(const QVariant& value);

} // namespace kestil
