#pragma once
// JSON records as QML sees them. Integers stay integers (qint64), reals stay reals.
#include "KestilLib/kestil_json.h"

#include <QVariant>
#include <QVariantMap>

namespace kestil {

QVariant jsonToVariant(const Json& value);
// An object's entries as a map; anything else gives an empty map.
QVariantMap jsonToVariantMap(const Json& value);

} // namespace kestil
