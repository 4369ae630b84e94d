// A discovery answer datagram, from an IPv4 and from an IPv6 sender.
#include "KestilLib/find_controller.h"
#include "tests/fuzz/fuzz_support.h"

using namespace kestil;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApp();
    const QByteArray datagram(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const char* sender : {"127.0.0.1", "::ffff:127.0.0.2", "::1"}) {
        const auto record =
            parseDiscoveryAnswer(datagram, QHostAddress(QString::fromLatin1(sender)));
        if (record && (!(*record)["macaddr"].is_string() || !(*record)["ipaddr"].is_string()))
            __builtin_trap(); // a record always holds texts
    }
    return 0;
}
