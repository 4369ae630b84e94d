#pragma once
// The app's own identity: which controller models this edition accepts, and its version.

#include "KestilLib/kestil_json.h"

#include <QString>
#include <QStringList>

namespace kestil {

// A map with text keys describing one controller: "macaddr", "ipaddr", "model", "version",
// "name", "cloud", "url" (plus "localname", "user", "passwd" in the local settings and "appVer" in
// the controller object's info). Kept ordered so stored and shown records keep their key order.
using ControllerRecord = Json;

class KestilAppInfo
{
public:
    // The app's version as the controller and the relay see it.
    static QString appVersion() { return QStringLiteral("2.2.9"); }

    // The model codes of this edition's row; empty when the table has no such row.
    static QStringList getTargetModels();
    // True when this edition's row is empty, otherwise only for one of its codes.
    static bool isTarget(const QString& model);
};

} // namespace kestil
