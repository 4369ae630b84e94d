#pragma once
// The descriptors the operation page models hand their views: maps with a "kind" that the page's
// QML turns into a control (OperationPart.qml).

#include "KestilLib/kestil_json.h"

#include <QString>
#include <QVariantMap>

namespace kestil::operation {

inline const QString kKind = QStringLiteral("kind");
inline const QString kKey = QStringLiteral("key");

// A descriptor of `kind` with the given fields.
inline QVariantMap row(const char* kind, const QVariantMap& more = {})
{
    QVariantMap out = more;
    out.insert(kKind, QLatin1String(kind));
    return out;
}

} // namespace kestil::operation
