#pragma once
// The secure store of a test app core: a device key and one registered controller, "Home"
// (aa:01 on loopback), which the shell and page tests select.

#include "KestilLib/kestil_json.h"
#include "KestilLib/secure_store.h"

namespace kestil::test {

inline void seedHomeController(MemorySecureStore& store)
{
    store.values.insert(QStringLiteral("PEM"), QStringLiteral("test key"));
    const Json record{{"macaddr", "aa:01"},
                      {"ipaddr", "127.0.0.1"},
                      {"name", "Home"},
                      {"model", "K1"},
                      {"version", "2.0"}};
    store.values.insert(QStringLiteral("CTRL"),
                        QString::fromStdString(Json{{"aa:01", record}}.dump()));
}

} // namespace kestil::test
